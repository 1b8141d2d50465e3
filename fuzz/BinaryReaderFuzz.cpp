// Drives the binary reader with operations chosen by the input itself: every read must stay
// inside the input, and a count taken from the input must never allocate beyond it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sys/os/BinaryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    sys::os::BinaryReader r(data, size);
    std::uint8_t op = 0;
    // Seeks may go backwards, so the number of operations is bounded to keep every run finite.
    for (int budget = 0; budget < 4096 && r.ReadU8(op); ++budget) {
        switch (op % 10) {
            case 0: {
                std::uint16_t v;
                r.ReadU16(v);
                break;
            }
            case 1: {
                std::uint32_t v;
                r.ReadU32(v);
                break;
            }
            case 2: {
                double v;
                r.ReadF64(v);
                break;
            }
            case 3: {
                std::uint8_t n = 0;
                r.ReadU8(n);
                std::wstring s;
                r.ReadUtf16Field(n, s);
                break;
            }
            case 4: {
                std::uint32_t n = 0;
                r.ReadU32(n);
                std::wstring s;
                r.ReadUtf16(n, s);
                break;
            }
            case 5: {
                std::uint8_t n = 0;
                r.ReadU8(n);
                std::string s;
                r.ReadCharField(n, s);
                break;
            }
            case 6: {
                std::uint32_t count = 0;
                r.ReadU32(count);
                std::vector<std::uint32_t> items;
                r.ReadArray(count, 4, items, [](sys::os::BinaryReader& in, std::uint32_t& v) { return in.ReadU32(v); });
                break;
            }
            case 7: {
                std::uint32_t n = 0;
                r.ReadU32(n);
                r.ReadSpan(n);
                break;
            }
            case 8: {
                std::uint32_t pos = 0;
                r.ReadU32(pos);
                r.Seek(pos);
                break;
            }
            default: {
                std::uint16_t n = 0;
                r.ReadU16(n);
                r.Skip(n);
                break;
            }
        }
        if (!r.Ok()) break;
    }
    return 0;
}
