#pragma once
// Little-endian writing of stored records into memory, field by field, with the stored sizes.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace sys::os {

// A little-endian value at p (no bounds check).
template <typename U>
inline void StoreLittleEndian(std::uint8_t* p, U v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, sizeof(U));
    } else {
        for (size_t i = 0; i < sizeof(U); ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// Field-by-field writing into a fixed-size record reserved whole (BinaryWriter::WriteRecord):
// one growth of the output per record instead of one per field. The record starts zeroed, so
// reserved bytes are skipped. Writing past the span is a programming error and is dropped.
class SpanWriter {
public:
    explicit SpanWriter(std::span<std::uint8_t> bytes) : p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    void U8(std::uint8_t v) { Put(v); }
    void U32(std::uint32_t v) { Put(v); }
    void I32(std::int32_t v) { Put(static_cast<std::uint32_t>(v)); }
    void F32(float v) { Put(std::bit_cast<std::uint32_t>(v)); }
    void Skip(size_t bytes) { p_ += bytes <= Remaining() ? bytes : Remaining(); }
    size_t Remaining() const { return static_cast<size_t>(end_ - p_); }

private:
    template <typename U>
    void Put(U v) {
        if (sizeof(U) > Remaining()) return;
        StoreLittleEndian(p_, v);
        p_ += sizeof(U);
    }

    std::uint8_t* p_;
    std::uint8_t* end_;
};

class BinaryWriter {
public:
    // The scalar writes stay in the header: record writers call them for every field.
    void WriteU8(std::uint8_t v) { bytes_.push_back(v); }
    void WriteU16(std::uint16_t v) { Put(v); }
    void WriteU32(std::uint32_t v) { Put(v); }
    void WriteU64(std::uint64_t v) { Put(v); }
    void WriteI8(std::int8_t v) { WriteU8(static_cast<std::uint8_t>(v)); }
    void WriteI16(std::int16_t v) { WriteU16(static_cast<std::uint16_t>(v)); }
    void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
    void WriteI64(std::int64_t v) { WriteU64(static_cast<std::uint64_t>(v)); }
    void WriteF32(float v) { WriteU32(std::bit_cast<std::uint32_t>(v)); }
    void WriteF64(double v) { WriteU64(std::bit_cast<std::uint64_t>(v)); }
    // `bytes` zeros appended, to be filled field by field through the returned writer.
    SpanWriter WriteRecord(size_t bytes) {
        const size_t at = bytes_.size();
        bytes_.resize(at + bytes);
        return SpanWriter({bytes_.data() + at, bytes});
    }
    void Reserve(size_t bytes) { bytes_.reserve(bytes); }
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
    template <typename U>
    void Put(U v) {
        const size_t at = bytes_.size();
        bytes_.resize(at + sizeof(U));
        StoreLittleEndian(bytes_.data() + at, v);
    }

    std::vector<std::uint8_t> bytes_;
};

}  // namespace sys::os
