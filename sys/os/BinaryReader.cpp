/*
 * Moves one cursor through bytes the reader does not own, so they must outlive it. Reads get their
 * bytes from Take, which advances the cursor, and text is then converted or cut from that range.
 * Seek and CheckCount test the same failure flag, and neither clears it.
 */
#include "sys/os/BinaryReader.h"

#include <cstring>
#include <limits>

#include "sys/os/Text.h"

namespace sys::os {

bool BinaryReader::Seek(size_t position) {
    // The end itself is a valid position; seeking cannot revive a failed reader.
    if (!ok_ || position > data_.size()) {
        ok_ = false;
        return false;
    }
    pos_ = position;
    return true;
}

bool BinaryReader::ReadBytes(void* out, size_t bytes) {
    const std::uint8_t* p = nullptr;
    if (!Take(bytes, p)) return false;
    // memcpy needs valid pointers even for zero bytes, and an empty read may have none.
    if (bytes) std::memcpy(out, p, bytes);
    return true;
}

bool BinaryReader::ReadUtf16(size_t units, std::wstring& out) {
    // The count is checked before it is doubled, so a huge one cannot wrap round.
    if (units > Remaining() / 2) {
        ok_ = false;
        return false;
    }
    const std::uint8_t* p = nullptr;
    if (!Take(units * 2, p)) return false;
    std::u16string s(units, u'\0');
    for (size_t i = 0; i < units; ++i) s[i] = static_cast<char16_t>(LoadLittleEndian<std::uint16_t>(p + 2 * i));
    out = Utf16ToWide(s);
    return true;
}

bool BinaryReader::ReadUtf16Field(size_t units, std::wstring& out) {
    std::wstring s;
    if (!ReadUtf16(units, s)) return false;
    // The cursor has already passed the whole field, wherever the NUL is.
    size_t nul = s.find(L'\0');
    if (nul != std::wstring::npos) s.resize(nul);
    out = std::move(s);
    return true;
}

bool BinaryReader::ReadCharField(size_t bytes, std::string& out) {
    const std::uint8_t* p = nullptr;
    if (!Take(bytes, p)) return false;
    size_t n = 0;
    while (n < bytes && p[n] != 0) ++n;
    out.assign(reinterpret_cast<const char*>(p), n);
    return true;
}

bool BinaryReader::CheckCount(std::uint64_t count, size_t elemSize) {
    if (!ok_) return false;
    // Dividing avoids overflow: with 10 bytes left and 4-byte elements, 2 pass and 3 fail.
    if (elemSize != 0 && count > Remaining() / elemSize) {
        ok_ = false;
        return false;
    }
    if (count > std::numeric_limits<size_t>::max()) {
        ok_ = false;
        return false;
    }
    return true;
}

}  // namespace sys::os
