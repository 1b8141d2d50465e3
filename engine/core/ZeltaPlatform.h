#pragma once
// The engine root's device part: the graphics device and the windows the host hands over, the
// frame's clear and scene calls, and the stereo eye.
#include <cstdint>

#include "engine/core/Zelta.h"

namespace sys::gfx {
class IDevice;
class IWindowTarget;
}  // namespace sys::gfx

namespace Zelta {

// The host's windows: the view the engine draws into and the frame around it.
using zeWindowHandle = sys::gfx::IWindowTarget*;

class IZeltaPlatform {
public:
    virtual ~IZeltaPlatform() = default;
    // The device every drawing module uses; null until the host hands it over.
    virtual sys::gfx::IDevice* GetDevice() const = 0;
    virtual int SetDevice(sys::gfx::IDevice* device) = 0;
    virtual zeWindowHandle GetWindow() const = 0;
    virtual zeWindowHandle GetFrameWindow() const = 0;
    virtual int SetWindow(zeWindowHandle window) = 0;
    virtual int SetFrameWindow(zeWindowHandle window) = 0;
};

class ZeltaPlatform : public Zelta, public IZeltaPlatform {
public:
    ZeltaPlatform() = default;

    int BeginFrame(int clearTarget) override;
    int EndFrame(int present) override;
    int SetStereoEye(std::int32_t eye) override;
    std::int32_t GetStereoEye() const override { return m_StereoEye; }

    // The device is the host's: the root keeps it without a reference of its own.
    sys::gfx::IDevice* GetDevice() const override { return m_Device; }
    int SetDevice(sys::gfx::IDevice* device) override;
    zeWindowHandle GetWindow() const override { return m_Window; }
    zeWindowHandle GetFrameWindow() const override { return m_FrameWindow; }
    int SetWindow(zeWindowHandle window) override;
    int SetFrameWindow(zeWindowHandle window) override;

private:
    sys::gfx::IDevice* m_Device = nullptr;
    zeWindowHandle m_Window = nullptr;
    zeWindowHandle m_FrameWindow = nullptr;
    std::int32_t m_StereoEye = 1;
};

}  // namespace Zelta
