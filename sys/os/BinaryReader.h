#pragma once
// Bounded little-endian reading of stored records. Every read checks what is left of the input;
// a read past the end fails, leaves its output untouched and makes the reader fail from then on,
// so a parser can read a whole record and check Ok() once.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace sys::os {

// A little-endian value of type U at p (no bounds check).
template <typename U>
inline U LoadLittleEndian(const std::uint8_t* p) {
    U v;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof(U));
    } else {
        v = 0;
        for (size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    }
    return v;
}

// Field-by-field reading inside a fixed-size record whose bytes a BinaryReader has already taken
// whole (ReadSpan), so the record costs one bounds check instead of one per field. Reading past
// the span is a programming error, not bad input; it reads zeros rather than outside the span.
class SpanReader {
public:
    SpanReader() = default;
    explicit SpanReader(std::span<const std::uint8_t> bytes) : p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    std::uint8_t U8() { return *Advance(1); }
    std::uint32_t U32() { return LoadLittleEndian<std::uint32_t>(Advance(4)); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32() { return std::bit_cast<float>(U32()); }
    void Skip(size_t bytes) { Advance(bytes); }
    size_t Remaining() const { return static_cast<size_t>(end_ - p_); }

private:
    const std::uint8_t* Advance(size_t bytes) {
        static constexpr std::uint8_t kZeros[8] = {};
        if (bytes > Remaining()) {
            p_ = end_;
            return kZeros;
        }
        const std::uint8_t* at = p_;
        p_ += bytes;
        return at;
    }

    const std::uint8_t* p_ = nullptr;
    const std::uint8_t* end_ = nullptr;
};

class BinaryReader {
public:
    BinaryReader() = default;
    explicit BinaryReader(std::span<const std::uint8_t> data) : data_(data) {}
    BinaryReader(const void* data, size_t size) : data_(static_cast<const std::uint8_t*>(data), size) {}

    bool Ok() const { return ok_; }
    size_t Position() const { return pos_; }
    size_t Size() const { return data_.size(); }
    size_t Remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ == data_.size(); }
    // Marks the input as bad (a parser found a value it cannot accept).
    void Fail() { ok_ = false; }

    bool Seek(size_t position);
    bool Skip(size_t bytes) {
        const std::uint8_t* p = nullptr;
        return Take(bytes, p);
    }

    // The scalar reads stay in the header: record parsers call them for every field.
    bool ReadU8(std::uint8_t& v) { return ReadLE(v); }
    bool ReadU16(std::uint16_t& v) { return ReadLE(v); }
    bool ReadU32(std::uint32_t& v) { return ReadLE(v); }
    bool ReadU64(std::uint64_t& v) { return ReadLE(v); }
    bool ReadI8(std::int8_t& v) { return ReadAs<std::uint8_t>(v); }
    bool ReadI16(std::int16_t& v) { return ReadAs<std::uint16_t>(v); }
    bool ReadI32(std::int32_t& v) { return ReadAs<std::uint32_t>(v); }
    bool ReadI64(std::int64_t& v) { return ReadAs<std::uint64_t>(v); }
    bool ReadF32(float& v) { return ReadAs<std::uint32_t>(v); }
    bool ReadF64(double& v) { return ReadAs<std::uint64_t>(v); }
    bool ReadBytes(void* out, size_t bytes);
    // A view of the next bytes without copying; empty and failing when fewer are left.
    std::span<const std::uint8_t> ReadSpan(size_t bytes) {
        const std::uint8_t* p = nullptr;
        if (!Take(bytes, p)) return {};
        return {p, bytes};
    }
    // The next `bytes` as a SpanReader; false (and the reader failed) when fewer are left.
    bool ReadRecord(size_t bytes, SpanReader& out) {
        const std::uint8_t* p = nullptr;
        if (!Take(bytes, p)) return false;
        out = SpanReader({p, bytes});
        return true;
    }

    // A UTF-16LE field of a fixed number of code units, cut at the first NUL.
    bool ReadUtf16Field(size_t units, std::wstring& out);
    // A UTF-16LE string of the given length in code units (no terminator).
    bool ReadUtf16(size_t units, std::wstring& out);
    // An 8-bit field of a fixed size, cut at the first NUL.
    bool ReadCharField(size_t bytes, std::string& out);

    // True when count elements of elemSize bytes are still in the input (no overflow); fails
    // the reader otherwise. Call before allocating for a count read from the input.
    bool CheckCount(std::uint64_t count, size_t elemSize);

    // Reads count elements of elemSize bytes each through read(reader, element), after checking
    // that the input can hold them.
    template <typename T, typename ReadFn>
    bool ReadArray(std::uint64_t count, size_t elemSize, std::vector<T>& out, ReadFn read) {
        if (!CheckCount(count, elemSize)) return false;
        std::vector<T> items(static_cast<size_t>(count));
        for (T& item : items)
            if (!read(*this, item)) return false;
        out = std::move(items);
        return true;
    }

private:
    bool Take(size_t bytes, const std::uint8_t*& p) {
        if (!ok_ || bytes > Remaining()) {
            ok_ = false;
            return false;
        }
        p = data_.data() + pos_;
        pos_ += bytes;
        return true;
    }
    template <typename U>
    bool ReadLE(U& v) {
        const std::uint8_t* p = nullptr;
        if (!Take(sizeof(U), p)) return false;
        v = LoadLittleEndian<U>(p);
        return true;
    }
    template <typename U, typename T>
    bool ReadAs(T& v) {
        U u;
        if (!ReadLE(u)) return false;
        v = std::bit_cast<T>(u);
        return true;
    }

    std::span<const std::uint8_t> data_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace sys::os
