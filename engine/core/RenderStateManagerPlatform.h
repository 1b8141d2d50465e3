/*
 * Adds the device calls to the render-state manager, whose base class decides which states to send
 * and when. RenderStateManager.h includes this header at its end, so code that asks the singleton
 * for its instance sees the complete class that GetInstance creates.
 */
#pragma once
// The render-state manager on the root's device.
#include "engine/core/RenderStateManager.h"
#include "sys/os/ErrorSink.h"

namespace sys::gfx {
class IDevice;
}

namespace Zelta {

class zeIRenderStateManagerPlatform {
public:
    virtual ~zeIRenderStateManagerPlatform() = default;
};

namespace RenderState {

class zeRenderStateManagerPlatform : public zeRenderStateManager, public zeIRenderStateManagerPlatform {
public:
    // Public because zeSingleton creates this class with new; the base constructor is protected.
    zeRenderStateManagerPlatform() = default;

    int Init() override;
    int Render() override;
    // Deletes the object, so it must be the last call made on it.
    int Shutdown() override;

    int SetVertexShaderConstant(std::uint32_t reg, float x, float y, float z, float w) override;
    int SetPixelShaderConstant(std::uint32_t reg, float x, float y, float z, float w) override;

    int DeviceSetCullMode(std::uint32_t value) override;
    int DeviceSetAlphaBlendEnable(std::uint32_t value) override;
    int DeviceSetSrcBlend(std::uint32_t value) override;
    int DeviceSetDestBlend(std::uint32_t value) override;
    int DeviceSetAlphaTestEnable(std::uint32_t value) override;
    int DeviceSetAlphaRef(std::uint32_t value) override;
    int DeviceSetAlphaFunc(std::uint32_t value) override;
    int DeviceSetZEnable(std::uint32_t value) override;
    int DeviceSetZWriteEnable(std::uint32_t value) override;
    int DeviceSetZFunc(std::uint32_t value) override;

private:
    // Shared by the device setters; silent and without effect when there is no device.
    int Send(std::uint32_t state, std::uint32_t value);

    // Render runs every frame: a missing device is reported once, until it appears.
    sys::os::RepeatGuard m_NoDeviceWarning;
};

}  // namespace RenderState
}  // namespace Zelta
