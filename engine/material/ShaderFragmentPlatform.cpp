/*
 * Unbinds both shader stages when applied, either directly or through the render event after
 * RegisterEvents.
 */
#include "engine/material/ShaderFragmentPlatform.h"

#include "engine/core/FrameDevice.h"
#include "sys/gfx/Device.h"

namespace Zelta::Material {

int zeShaderFragmentPlatform::Apply(std::uint32_t) {
    sys::gfx::IDevice* device = FrameDevice(m_NoDevice);
    // Having no device still counts as success, and whatever programs were bound are left alone.
    if (!device) return 1;
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    return 1;
}

int zeShaderFragmentPlatform::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeShaderFragmentPlatform::Apply>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

}  // namespace Zelta::Material
