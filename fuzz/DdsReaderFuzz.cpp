// Our DDS reader on arbitrary bytes: every size in the header is checked before allocating, so no
// input may read out of bounds or allocate beyond what the file can hold. What reads back must
// also write and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sys/gfx/DdsCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace sys::gfx;
    std::span<const std::uint8_t> bytes(data, size);
    ImageInfo info;
    const bool headerOk = DdsCodec::ReadInfo(bytes, info);
    Image image;
    const bool ok = DdsCodec::Read(bytes, image);
    if (ok != headerOk) __builtin_trap();
    Image blocks;
    DdsCodec::Read(bytes, blocks, DdsCodec::ReadOptions{false});
    if (ok) {
        std::vector<std::uint8_t> written;
        if (DdsCodec::Write(image, written)) {
            Image again;
            if (!DdsCodec::Read(written, again) || again.levels.size() != image.levels.size()) __builtin_trap();
            for (size_t i = 0; i < image.levels.size(); ++i)
                if (again.levels[i].data != image.levels[i].data) __builtin_trap();
        }
    }
    return 0;
}
