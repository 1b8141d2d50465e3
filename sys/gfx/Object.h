#pragma once
// The reference-counted base of every device object. A new object starts with a count of 1;
// Release at 0 destroys it. Both return the new count.
#include <cstdint>

#include "sys/gfx/Types.h"

namespace sys::gfx {

class IDevice;

class IObject {
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~IObject() = default;
};

// A resource: created by a device, in a pool.
class IResource : public IObject {
public:
    // Adds a reference to the device that made it; null when the device is gone.
    virtual HRESULT GetDevice(IDevice** device) = 0;
    virtual D3DRESOURCETYPE GetType() const = 0;
};

// Releases a pointer if set and clears it.
template <class T>
void SafeRelease(T*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}

}  // namespace sys::gfx
