#pragma once
// The device the material objects draw with, from the engine root; its absence is reported
// every time it is asked for, as every drawing module does.
#include "engine/core/EngineError.h"
#include "engine/core/Zelta.h"

namespace Zelta::Material {

inline constexpr const wchar_t* kNoDeviceText = L"d3dDevice not initialized - Please call ZeltaInitDirectX";

inline sys::gfx::IDevice* GetDeviceOrReport() {
    IZeltaPlatform* platform = GetZeltaPlatform();
    sys::gfx::IDevice* device = platform ? platform->GetDevice() : nullptr;
    if (!device) ShowEngineError(kNoDeviceText);
    return device;
}

}  // namespace Zelta::Material
