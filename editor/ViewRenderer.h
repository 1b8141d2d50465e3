#pragma once
// The view's drawing without its window: a swap chain of its own for the view's drawable (the
// device itself has a 1 x 1 back buffer) with a depth surface of the same size, resized with the
// view, and the frame drawn into it: the HDR pass around it when the options ask for antialias,
// the engine's update and render between the device's BeginScene and EndScene, and Present.
#include <cstdint>
#include <functional>

#include "sys/gfx/Device.h"

namespace Zelta {
class zeICamera;
namespace Light {
class zeIHDR;
}
}  // namespace Zelta

class ViewRenderer {
public:
    // window: the drawable the swap chain presents into (not owned).
    explicit ViewRenderer(sys::gfx::IWindowTarget* window);
    ~ViewRenderer();
    ViewRenderer(const ViewRenderer&) = delete;
    ViewRenderer& operator=(const ViewRenderer&) = delete;

    // "Camera 1" and "Camera 2", found by start-up; their aspect ratio follows the view.
    void SetCameras(Zelta::zeICamera* first, Zelta::zeICamera* second);
    Zelta::zeICamera* Camera1() const { return m_Cameras[0]; }
    Zelta::zeICamera* Camera2() const { return m_Cameras[1]; }

    // Recreates the swap chain and depth surface at w x h, gives both cameras w / h, the engine
    // root and the framework's back-buffer description that size; the HDR object reloads for it
    // at the next frame that uses it. Only with "Camera 1" and a device, and when both sizes are
    // positive: otherwise the old chain stays. True when it was recreated.
    bool Resize(std::uint32_t width, std::uint32_t height);
    // One frame into the swap chain: nothing without "Camera 1", a device and a swap chain; only
    // binding and presenting until the editor is initialised.
    void Draw(bool editorInitialised);
    // Shows the last frame again (a repaint).
    void Present();
    // The swap chain and depth surface go (before the device does).
    void Release();

    sys::gfx::ISwapChain* GetSwapChain() const { return m_SwapChain; }
    sys::gfx::ISurface* GetDepthSurface() const { return m_Depth; }
    const sys::gfx::PresentParameters& GetPresentParameters() const { return m_Parameters; }

    // Where the HDR object comes from: the light manager's unless a test sets another.
    std::function<Zelta::Light::zeIHDR*()> hdrSource;

private:
    Zelta::Light::zeIHDR* HDR() const;
    void ReloadStaleHDR();

    sys::gfx::IWindowTarget* m_Window;
    Zelta::zeICamera* m_Cameras[2] = {nullptr, nullptr};
    sys::gfx::ISwapChain* m_SwapChain = nullptr;
    sys::gfx::ISurface* m_Depth = nullptr;
    sys::gfx::PresentParameters m_Parameters;
    bool m_HDRStale = false;
};
