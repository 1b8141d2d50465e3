/*
 * Appends raw bytes and text to one growing buffer, and patches values already in it. Fixed-size
 * fields are cut to the room available, then zero-filled to their exact width, so later fields
 * keep their offsets.
 */
#include "sys/os/BinaryWriter.h"

#include <cstring>

#include "sys/os/Text.h"

namespace sys::os {

void BinaryWriter::WriteBytes(const void* data, size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

void BinaryWriter::WriteUtf16(std::wstring_view text) {
    for (char16_t c : WideToUtf16(text)) WriteU16(static_cast<std::uint16_t>(c));
}

void BinaryWriter::WriteUtf16Field(std::wstring_view text, size_t units, bool keepTerminator) {
    std::u16string s = WideToUtf16(text);
    // With 4 units and a terminator kept, "abcdef" is stored as "abc" and one zero unit.
    size_t room = keepTerminator && units > 0 ? units - 1 : units;
    if (s.size() > room) {
        s.resize(room);
        // Never leave half of a surrogate pair at the cut.
        if (!s.empty() && s.back() >= 0xD800 && s.back() <= 0xDBFF) s.pop_back();
    }
    for (char16_t c : s) WriteU16(static_cast<std::uint16_t>(c));
    // Counted from what is left of s, so a dropped surrogate half becomes padding.
    WriteZeros((units - s.size()) * 2);
}

void BinaryWriter::WriteCharField(std::string_view text, size_t bytes, bool keepTerminator) {
    size_t room = keepTerminator && bytes > 0 ? bytes - 1 : bytes;
    size_t n = text.size() < room ? text.size() : room;
    WriteBytes(text.data(), n);
    WriteZeros(bytes - n);
}

void BinaryWriter::PatchU32(size_t offset, std::uint32_t v) {
    // With 10 bytes written, offset 6 is patched and 7 is silently ignored.
    if (offset + 4 > bytes_.size()) return;
    for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace sys::os
