/*
 * Owns one malloc block and handles its elements as raw bytes. SetSize changes the capacity alone,
 * while Add goes through it to make room and then raises the count. Failures come back as an
 * HRESULT, except in copying, which leaves an empty array.
 */
#pragma once
// The framework's growable array of plain values (formats, modes, multisample types). Capacity
// grows to the larger of the request and double the old capacity (16 from empty) and never
// shrinks except to nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "sys/os/Result.h"

namespace Zelta {

template <class T>
class D3DAppGrowableArray {
    // realloc, memcpy and memcmp run no constructors or operators, so a type that needs them must
    // not get in.
    static_assert(std::is_trivially_copyable_v<T>);

public:
    D3DAppGrowableArray() = default;
    D3DAppGrowableArray(const D3DAppGrowableArray& other) { *this = other; }
    D3DAppGrowableArray& operator=(const D3DAppGrowableArray& other) {
        // Without this, RemoveAll would free the source before it is copied.
        if (this == &other) return *this;
        RemoveAll();
        if (other.size_ > 0 && SUCCEEDED(SetSize(other.size_))) {
            std::memcpy(data_, other.data_, sizeof(T) * static_cast<std::size_t>(other.size_));
            size_ = other.size_;
        }
        return *this;
    }
    ~D3DAppGrowableArray() { RemoveAll(); }

    HRESULT SetSize(std::int32_t newCapacity) {
        if (newCapacity < 0) return E_INVALIDARG;
        if (newCapacity == 0) {
            RemoveAll();
            return S_OK;
        }
        if (data_ && newCapacity <= capacity_) return S_OK;
        // From 16, a request for 17 gives 32. Above 0x3FFFFFFF doubling would overflow, so the
        // 32-bit limit is used.
        const std::int32_t grown = capacity_ == 0 ? 16 : (capacity_ > 0x3FFFFFFF ? 0x7FFFFFFF : capacity_ * 2);
        const std::int32_t capacity = newCapacity > grown ? newCapacity : grown;
        // Held in a separate pointer so that a failure leaves the old block and its elements
        // intact.
        void* data = std::realloc(data_, sizeof(T) * static_cast<std::size_t>(capacity));
        if (!data) return E_OUTOFMEMORY;
        data_ = static_cast<T*>(data);
        capacity_ = capacity;
        return S_OK;
    }
    HRESULT Add(const T& value) {
        if (size_ == 0x7FFFFFFF) return E_OUTOFMEMORY;
        const HRESULT hr = SetSize(size_ + 1);
        if (FAILED(hr)) return hr;
        data_[size_++] = value;
        return S_OK;
    }
    void RemoveAll() {
        std::free(data_);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }
    // Compares bytes, padding included, and gives the first match or -1.
    std::int32_t IndexOf(const T& value) const {
        for (std::int32_t i = 0; i < size_; ++i)
            if (std::memcmp(&data_[i], &value, sizeof(T)) == 0) return i;
        return -1;
    }
    bool Contains(const T& value) const { return IndexOf(value) >= 0; }

    std::int32_t GetSize() const { return size_; }
    std::int32_t GetCapacity() const { return capacity_; }
    // No range check: i must be from 0 to GetSize() - 1.
    T& operator[](std::int32_t i) { return data_[i]; }
    const T& operator[](std::int32_t i) const { return data_[i]; }
    // An empty array gives null for both ends, so loops run zero times. Growth may move the block
    // and make these pointers stale.
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

private:
    T* data_ = nullptr;
    std::int32_t size_ = 0, capacity_ = 0;
};

}  // namespace Zelta
