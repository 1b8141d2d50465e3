#pragma once
// The one way to the device the frame draws with: the engine root's, null until the host hands
// it over. Every module asks here, so a missing device is always reported with the same text.

namespace sys::gfx {
class IDevice;
}  // namespace sys::gfx

namespace sys::os {
class RepeatGuard;
}  // namespace sys::os

namespace Zelta {

// For work that runs every frame: a missing device is shown through the caller's guard, once
// until a device is there again, not once a frame.
sys::gfx::IDevice* FrameDevice(sys::os::RepeatGuard& noDeviceWarning);

// For callers that keep no guard.
enum class NoDeviceReport {
    // Each call without a device says so: one-off set-up (a buffer, a texture, a shader, a
    // manager's start, a capture).
    EveryCall,
    // A step that does nothing without a device and whose caller reports for it.
    Silent,
};
sys::gfx::IDevice* FrameDevice(NoDeviceReport report);

}  // namespace Zelta
