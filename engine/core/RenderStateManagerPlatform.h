#pragma once
// The render-state manager on the root's device.
#include "engine/core/RenderStateManager.h"
#include "sys/os/ErrorSink.h"

namespace Zelta {

class zeIRenderStateManagerPlatform {
public:
    virtual ~zeIRenderStateManagerPlatform() = default;
};

namespace RenderState {

class zeRenderStateManagerPlatform : public zeRenderStateManager, public zeIRenderStateManagerPlatform {
public:
    zeRenderStateManagerPlatform() = default;

    int Init() override;
    int Render() override;
    int Shutdown() override;

private:
    // Render runs every frame: a missing device is reported once, until it appears.
    sys::os::RepeatGuard m_NoDeviceWarning;
};

}  // namespace RenderState
}  // namespace Zelta
