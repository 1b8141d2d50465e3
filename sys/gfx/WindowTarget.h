#pragma once
// A window the device presents into. The host (the editor's GL canvas, the framework's SDL
// window) implements it; the device never creates windows. A target must accept the device's GL
// context (or one sharing its objects) when made current.
#include <cstdint>

namespace sys::gfx {

class IWindowTarget {
public:
    virtual ~IWindowTarget() = default;
    // Makes the device's context current on this window's drawable.
    virtual bool MakeCurrent() = 0;
    // The drawable's size in pixels.
    virtual void GetSize(std::uint32_t& width, std::uint32_t& height) const = 0;
    virtual void SwapBuffers() = 0;
    // 0 immediate, 1 every vertical blank ...
    virtual void SetSwapInterval(int /*interval*/) {}
    // Asks the window that shows this drawable to close; the host decides what closing means.
    virtual void RequestClose() {}
};

}  // namespace sys::gfx
