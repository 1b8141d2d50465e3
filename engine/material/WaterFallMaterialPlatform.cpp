#include "engine/material/WaterFallMaterialPlatform.h"

#include "engine/core/FrameDevice.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/Zelta.h"
#include "engine/material/DescWaterFallMaterialPlatform.h"
#include "sys/gfx/Device.h"

namespace Zelta::Material {

zeWaterFallMaterialPlatform::zeWaterFallMaterialPlatform(const zeIParameters* descriptor) : zeMaterial(descriptor) {
    if (!IsConstructed()) return;
    if (const auto* record = dynamic_cast<const zeDescWaterFallMaterialPlatform*>(descriptor)) {
        m_ScrollAlongU = record->m_ScrollAlongU;
        m_ScrollSpeed = record->m_ScrollSpeed;
        m_FadeSpeed = record->m_FadeSpeed;
    }
}

int zeWaterFallMaterialPlatform::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeWaterFallMaterialPlatform::OnWaterFallRender>(this),
                           this, 0, kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

int zeWaterFallMaterialPlatform::OnWaterFallRender(std::uint32_t) {
    const float ff = GetZelta()->GetFrameFactor();
    OnRender(0);
    // Lowered by one at most once per drawing, so a fast scroll may run past 1.
    m_ScrollOffset = m_ScrollOffset + m_ScrollSpeed * ff;
    if (m_ScrollOffset >= 1.0f) m_ScrollOffset = m_ScrollOffset - 1.0f;
    m_FadePhase = m_FadePhase + m_FadeSpeed * ff;
    if (m_FadePhase >= 1.0f) m_FadePhase = m_FadePhase - 1.0f;

    sys::gfx::IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    const float scroll[4] = {m_ScrollAlongU ? -m_ScrollOffset : 0.0f, m_ScrollAlongU ? 0.0f : -m_ScrollOffset, 0, 0};
    device->SetVertexShaderConstantF(kRegTexScroll, scroll, 1);

    // The weight is taken in double precision: at a third of the cycle the float product rounds
    // to exactly 1, where the fade to the third texture must already have begun.
    const double f = 3.0 * static_cast<double>(m_FadePhase);
    float weights[3][4] = {};
    if (f < 1.0) {
        weights[0][3] = static_cast<float>(f);
    } else if (f < 2.0) {
        weights[0][3] = 1.0f;
        weights[1][3] = static_cast<float>(f - 1.0);
    } else {
        weights[0][3] = 1.0f;
        weights[1][3] = 1.0f;
        weights[2][3] = static_cast<float>(f - 2.0);
    }
    device->SetPixelShaderConstantF(kRegFade1, weights[0], 1);
    device->SetPixelShaderConstantF(kRegFade2, weights[1], 1);
    device->SetPixelShaderConstantF(kRegFade3, weights[2], 1);
    return 1;
}

}  // namespace Zelta::Material
