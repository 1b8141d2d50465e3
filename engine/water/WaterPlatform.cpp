/*
 * Ties a water's effect to the frame in two stages. The manager given to RegisterEvents calls
 * ArmUpdate and ArmRender, which activate the entries that the constructor made on the water
 * manager's hub; the hub's dispatch then runs CheckDevice or RenderEffect. A failed construction
 * leaves neither effect nor entries, and Arm, RenderEffect and the destructor allow for that.
 */
#include "engine/water/WaterPlatform.h"

#include "engine/core/EventBits.h"
#include "engine/core/EventEntry.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialManager.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/water/WaterManager.h"
#include "sys/gfx/Device.h"

namespace Zelta::Water {

zeWaterPlatform::zeWaterPlatform(const zeIParameters* descriptor) : zeWater(descriptor) {
    // The base has already marked the failure when the descriptor was no water record.
    if (!IsConstructed()) return;
    zeWaterManager* manager = zeWaterManager::GetInstance();
    GetMaterialManager();
    IZelta* root = GetZelta();
    sys::gfx::IDevice* device = FrameDevice(m_NoDevice);
    if (!device || !manager) {
        MarkConstructionFailed();
        return;
    }
    m_Effect = std::make_unique<CXBoxSample>(this);
    if (m_Effect->Init(device, root->GetWidth(), root->GetHeight()) < 0) {
        ReleaseEffect();
        MarkConstructionFailed();
        return;
    }
    const float now = root->GetTime();
    m_UpdateEntry = manager->CreateEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeWaterPlatform::CheckDevice>(this), this,
                                         0, 0.0f, now, -1, false);
    m_RenderEntry = manager->CreateEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeWaterPlatform::RenderEffect>(this), this,
                                         0, 0.0f, now, -1, false);
}

zeWaterPlatform::~zeWaterPlatform() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    ReleaseEffect();
    // Both entries hold delegates bound to this object, so they have to leave the hub before it is
    // gone.
    if (zeWaterManager* manager = zeWaterManager::PeekInstance()) {
        for (zeIEventEntry* entry : {m_UpdateEntry, m_RenderEntry})
            if (entry) manager->DeleteEvent(entry);
    }
    ReleaseEventEntries();
}

int zeWaterPlatform::RegisterEvents(zeIEventManager* manager) {
    // A water that failed to build subscribes nothing, yet the answer is still 1.
    if (!manager || !IsConstructed()) return 1;
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeWaterPlatform::ArmUpdate>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeWaterPlatform::ArmRender>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

void zeWaterPlatform::Arm(zeIEventEntry* entry) {
    zeWaterManager* manager = zeWaterManager::PeekInstance();
    // With the flag at 0 the entry is not activated, so this is where the water effects are
    // switched off.
    if (!manager || !entry || manager->GetFlag() == 0) return;
    entry->SetStartTime(GetZelta()->GetTime());
    manager->ActivateEvent(entry);
    // Active at once, so the manager's dispatch later in this frame runs it.
    manager->Dispatch(ZE_EVENT_HOUSEKEEPING);
}

int zeWaterPlatform::ArmUpdate(std::uint32_t) {
    Arm(m_UpdateEntry);
    return 1;
}

int zeWaterPlatform::ArmRender(std::uint32_t) {
    Arm(m_RenderEntry);
    return 1;
}

int zeWaterPlatform::CheckDevice(std::uint32_t) {
    // The returned device is not used; the call is made for m_NoDevice, the guard that the
    // constructor and RenderEffect pass as well.
    FrameDevice(m_NoDevice);
    return 1;
}

int zeWaterPlatform::RenderEffect(std::uint32_t) {
    sys::gfx::IDevice* device = FrameDevice(m_NoDevice);
    // The record can be null, since SetData takes any pointer. Leaving before PushStates keeps the
    // pushes and pops paired.
    if (!device || !m_Effect || !m_Data) return 0;
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    states->PushStates();
    const int result = m_Effect->RenderFrame(device, *m_Data);
    states->PopStates();
    // The surface's program used the shared registers; the others find theirs again.
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float constants[4] = {1.0f, 0.5f, 0.99f, 0.005f};
    device->SetVertexShaderConstantF(kRegZero, zero, 1);
    device->SetVertexShaderConstantF(kRegConstants, constants, 1);
    device->SetVertexShaderConstantF(kRegLightDirection, &states->GetLightDirection()->x, 1);
    device->SetVertexShaderConstantF(kRegAmbientColour, &states->GetAmbientColour()->x, 1);
    device->SetVertexShaderConstantF(kRegFogRange, &states->GetFogRange()->x, 1);
    // A negative result, such as a failed HRESULT, becomes 0 and any other becomes 1.
    return result < 0 ? 0 : 1;
}

int zeWaterPlatform::ReleaseEffect() {
    // A second call finds m_Effect null and does nothing, so the destructor can follow the
    // constructor's failure path.
    if (m_Effect) m_Effect->ReleaseDevice();
    m_Effect.reset();
    return 1;
}

}  // namespace Zelta::Water
