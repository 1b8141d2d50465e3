#include "sys/os/BinaryReader.h"

#include <cstring>
#include <limits>

#include "sys/os/Text.h"

namespace sys::os {

bool BinaryReader::Take(size_t bytes, const std::uint8_t*& p) {
    if (!ok_ || bytes > Remaining()) {
        ok_ = false;
        return false;
    }
    p = data_.data() + pos_;
    pos_ += bytes;
    return true;
}

bool BinaryReader::Seek(size_t position) {
    if (!ok_ || position > data_.size()) {
        ok_ = false;
        return false;
    }
    pos_ = position;
    return true;
}

bool BinaryReader::Skip(size_t bytes) {
    const std::uint8_t* p = nullptr;
    return Take(bytes, p);
}

namespace {
template <typename U>
U LoadLE(const std::uint8_t* p) {
    U v = 0;
    for (size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    return v;
}
}  // namespace

bool BinaryReader::ReadU8(std::uint8_t& v) {
    const std::uint8_t* p = nullptr;
    if (!Take(1, p)) return false;
    v = p[0];
    return true;
}
bool BinaryReader::ReadU16(std::uint16_t& v) {
    const std::uint8_t* p = nullptr;
    if (!Take(2, p)) return false;
    v = LoadLE<std::uint16_t>(p);
    return true;
}
bool BinaryReader::ReadU32(std::uint32_t& v) {
    const std::uint8_t* p = nullptr;
    if (!Take(4, p)) return false;
    v = LoadLE<std::uint32_t>(p);
    return true;
}
bool BinaryReader::ReadU64(std::uint64_t& v) {
    const std::uint8_t* p = nullptr;
    if (!Take(8, p)) return false;
    v = LoadLE<std::uint64_t>(p);
    return true;
}
bool BinaryReader::ReadI8(std::int8_t& v) {
    std::uint8_t u;
    if (!ReadU8(u)) return false;
    v = static_cast<std::int8_t>(u);
    return true;
}
bool BinaryReader::ReadI16(std::int16_t& v) {
    std::uint16_t u;
    if (!ReadU16(u)) return false;
    v = static_cast<std::int16_t>(u);
    return true;
}
bool BinaryReader::ReadI32(std::int32_t& v) {
    std::uint32_t u;
    if (!ReadU32(u)) return false;
    v = static_cast<std::int32_t>(u);
    return true;
}
bool BinaryReader::ReadI64(std::int64_t& v) {
    std::uint64_t u;
    if (!ReadU64(u)) return false;
    v = static_cast<std::int64_t>(u);
    return true;
}
bool BinaryReader::ReadF32(float& v) {
    std::uint32_t u;
    if (!ReadU32(u)) return false;
    std::memcpy(&v, &u, 4);
    return true;
}
bool BinaryReader::ReadF64(double& v) {
    std::uint64_t u;
    if (!ReadU64(u)) return false;
    std::memcpy(&v, &u, 8);
    return true;
}

bool BinaryReader::ReadBytes(void* out, size_t bytes) {
    const std::uint8_t* p = nullptr;
    if (!Take(bytes, p)) return false;
    if (bytes) std::memcpy(out, p, bytes);
    return true;
}

std::span<const std::uint8_t> BinaryReader::ReadSpan(size_t bytes) {
    const std::uint8_t* p = nullptr;
    if (!Take(bytes, p)) return {};
    return {p, bytes};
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
    for (size_t i = 0; i < units; ++i) s[i] = static_cast<char16_t>(LoadLE<std::uint16_t>(p + 2 * i));
    out = Utf16ToWide(s);
    return true;
}

bool BinaryReader::ReadUtf16Field(size_t units, std::wstring& out) {
    std::wstring s;
    if (!ReadUtf16(units, s)) return false;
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
