/*
 * Fetches the root platform's device afresh on each call and, when there is none, reports it
 * through the caller's guard, directly, or not at all.
 */
#include "engine/core/FrameDevice.h"

#include "engine/core/EngineError.h"
#include "engine/core/Zelta.h"
#include "engine/core/ZeltaPlatform.h"
#include "sys/os/ErrorSink.h"

namespace Zelta {
namespace {
constexpr const wchar_t* kNoDeviceText = L"d3dDevice not initialized - Please call ZeltaInitDirectX";

// No platform and a platform without a device both give null, so the callers need a single test.
sys::gfx::IDevice* RootDevice() {
    IZeltaPlatform* platform = GetZeltaPlatform();
    return platform ? platform->GetDevice() : nullptr;
}
}  // namespace

sys::gfx::IDevice* FrameDevice(sys::os::RepeatGuard& noDeviceWarning) {
    sys::gfx::IDevice* device = RootDevice();
    if (device)
        noDeviceWarning.Clear();
    else
        noDeviceWarning.Show(kNoDeviceText, kEngineErrorCaption);
    return device;
}

sys::gfx::IDevice* FrameDevice(NoDeviceReport report) {
    sys::gfx::IDevice* device = RootDevice();
    if (!device && report == NoDeviceReport::EveryCall) ShowEngineError(kNoDeviceText);
    return device;
}

}  // namespace Zelta
