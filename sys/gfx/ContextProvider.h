#pragma once
// Where the device's OpenGL 4.5 context comes from. Off-screen providers (EGL on Mesa) have no
// window: the back buffer lives in a texture and Present shows nothing. Window providers are the
// host's; their default framebuffer receives the back buffer on Present.
#include <string>

#include "sys/gfx/WindowTarget.h"

namespace sys::gfx {

class IContextProvider : public IWindowTarget {
public:
    // True when there is no window to present into.
    virtual bool IsOffscreen() const = 0;
    // Why the context could not be made; empty when it is usable.
    virtual std::wstring GetError() const = 0;
};

}  // namespace sys::gfx
