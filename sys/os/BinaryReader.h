#pragma once
// Bounded little-endian reading of stored records. Every read checks what is left of the input;
// a read past the end fails, leaves its output untouched and makes the reader fail from then on,
// so a parser can read a whole record and check Ok() once.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sys::os {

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
    bool Skip(size_t bytes);

    bool ReadU8(std::uint8_t& v);
    bool ReadU16(std::uint16_t& v);
    bool ReadU32(std::uint32_t& v);
    bool ReadU64(std::uint64_t& v);
    bool ReadI8(std::int8_t& v);
    bool ReadI16(std::int16_t& v);
    bool ReadI32(std::int32_t& v);
    bool ReadI64(std::int64_t& v);
    bool ReadF32(float& v);
    bool ReadF64(double& v);
    bool ReadBytes(void* out, size_t bytes);
    // A view of the next bytes without copying; empty and failing when fewer are left.
    std::span<const std::uint8_t> ReadSpan(size_t bytes);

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
    bool Take(size_t bytes, const std::uint8_t*& p);

    std::span<const std::uint8_t> data_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace sys::os
