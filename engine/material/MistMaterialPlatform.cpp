/*
 * Turns elapsed frame time into shader constants for drifting mist. Once RegisterEvents has
 * subscribed it, OnMistRender runs the base class's OnRender, advances three phases kept between 0
 * and 1, and uploads two scroll and area constants, then two fade weights.
 */
#include "engine/material/MistMaterialPlatform.h"

#include "engine/core/FrameDevice.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/Zelta.h"
#include "sys/gfx/Device.h"

namespace Zelta::Material {

int zeMistMaterialPlatform::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeMistMaterialPlatform::OnMistRender>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

int zeMistMaterialPlatform::OnMistRender(std::uint32_t) {
    const float ff = GetZelta()->GetFrameFactor();
    OnRender(0);
    // One full cycle takes 180 units of frame factor here, 60 for m_PhaseB and 120 for m_PhaseC.
    // The phases advance before the device check, so the drift keeps its pace while there is no
    // device.
    m_PhaseA = m_PhaseA + ff * 0.0055555557f;
    m_PhaseB = m_PhaseB + ff * 0.016666668f;
    if (m_PhaseA >= 1.0f) m_PhaseA = m_PhaseA - 1.0f;
    if (m_PhaseB >= 1.0f) m_PhaseB = m_PhaseB - 1.0f;
    m_PhaseC = m_PhaseC + ff * 0.008333334f;
    if (m_PhaseC >= 1.0f) m_PhaseC = m_PhaseC - 1.0f;

    sys::gfx::IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    const float scroll[4] = {m_PhaseA, -m_PhaseB, 0, 0};
    // The lower corner of the mist area and the reciprocals of its width 44.2 and height 108.
    const float area[4] = {-22.1f, -54.0f, 0.022624435f, 0.009259259f};
    device->SetVertexShaderConstantF(kRegTexScroll, scroll, 1);
    device->SetVertexShaderConstantF(kRegMistArea, area, 1);

    // m_PhaseC at 0.25 gives f = 0.5 and weights 0.5 and 0; at 0.75, f = 1.5 and weights 1 and
    // 0.5.
    const float f = 2.0f * m_PhaseC;
    const float first[4] = {0, 0, 0, f < 1.0f ? f : 1.0f};
    const float second[4] = {0, 0, 0, f < 1.0f ? 0.0f : f - 1.0f};
    device->SetPixelShaderConstantF(kRegFade1, first, 1);
    device->SetPixelShaderConstantF(kRegFade2, second, 1);
    return 1;
}

}  // namespace Zelta::Material
