#pragma once
// Little-endian writing of stored records into memory, field by field, with the stored sizes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace sys::os {

class BinaryWriter {
public:
    void WriteU8(std::uint8_t v) { bytes_.push_back(v); }
    void WriteU16(std::uint16_t v);
    void WriteU32(std::uint32_t v);
    void WriteU64(std::uint64_t v);
    void WriteI8(std::int8_t v) { WriteU8(static_cast<std::uint8_t>(v)); }
    void WriteI16(std::int16_t v) { WriteU16(static_cast<std::uint16_t>(v)); }
    void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
    void WriteI64(std::int64_t v) { WriteU64(static_cast<std::uint64_t>(v)); }
    void WriteF32(float v);
    void WriteF64(double v);
    void WriteBytes(const void* data, size_t size);
    void WriteZeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }

    // A UTF-16LE field of exactly `units` code units: cut to fit, padded with NULs. When the
    // field must keep a terminator, pass keepTerminator so at most units-1 are written.
    void WriteUtf16Field(std::wstring_view text, size_t units, bool keepTerminator = true);
    // UTF-16LE code units of the text, no terminator.
    void WriteUtf16(std::wstring_view text);
    // An 8-bit field of exactly `bytes` bytes, cut and padded like WriteUtf16Field.
    void WriteCharField(std::string_view text, size_t bytes, bool keepTerminator = true);

    // Overwrites 4 bytes already written (sizes and offsets known only later).
    void PatchU32(size_t offset, std::uint32_t v);

    size_t Size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace sys::os
