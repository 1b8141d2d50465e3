#pragma once
// The device for the lights' per-frame work (passes, bindings, painting): its absence is shown
// once until a device is there again, not once a frame. One-off set-up reports every time.
#include "engine/core/EngineError.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialDevice.h"
#include "sys/os/ErrorSink.h"

namespace Zelta::Light {

inline sys::gfx::IDevice* GetFrameDevice(sys::os::RepeatGuard& guard) {
    IZeltaPlatform* platform = GetZeltaPlatform();
    sys::gfx::IDevice* device = platform ? platform->GetDevice() : nullptr;
    if (device)
        guard.Clear();
    else
        guard.Show(Material::kNoDeviceText, kEngineErrorCaption);
    return device;
}

}  // namespace Zelta::Light
