/*
 * Passes the framework's device, windows and back-buffer size to the engine root, then initialises
 * it, so the back buffer must already exist when this is called.
 */
#include "engine/framework/ZeltaInitDirectX.h"

#include "engine/framework/D3DApp.h"

namespace Zelta {

IZelta* ZeltaInitDirectX(zeWindowHandle viewWindow, zeWindowHandle frameWindow) {
    Zelta* root = Zelta::GetInstance();
    if (!root) return nullptr;
    // A root without the platform interface is still sized and initialised, just without a device
    // or windows.
    if (auto* platform = dynamic_cast<IZeltaPlatform*>(root)) {
        platform->SetDevice(D3DAppGetD3DDevice());
        platform->SetWindow(viewWindow);
        platform->SetFrameWindow(frameWindow);
    }
    const sys::gfx::SurfaceDesc* desc = D3DAppGetBackBufferSurfaceDesc();
    root->SetWidth(static_cast<std::int32_t>(desc->Width));
    root->SetHeight(static_cast<std::int32_t>(desc->Height));
    root->Initialise();
    return root;
}

}  // namespace Zelta
