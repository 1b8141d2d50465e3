/*
 * Relays frame events from an owner's event manager to the object's own hub by way of the gardens
 * manager. RegisterEvents hooks the two arming callbacks into the owner; each arms its entry on
 * the gardens manager, whose callback then dispatches on the object's hub. The constructor creates
 * these entries and the destructor deletes them, as they are bound to this object.
 */
#include "engine/proceduralgardens/WindProcess.h"

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/Parameters.h"
#include "engine/core/Zelta.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"

namespace Zelta::ProceduralGardens {

zeWindProcess::zeWindProcess(const zeIParameters* descriptor, const wchar_t* errorText) {
    if (!descriptor) {
        ShowEngineError(errorText);
        MarkConstructionFailed();
        // Both entries stay null here, which is why the arming methods test them.
        return;
    }
    m_Name = descriptor->GetName();
    zeProceduralGardensManager* manager = zeProceduralGardensManager::GetInstance();
    const float now = GetZelta()->GetTime();
    // Lifetime 0: each arming runs once.
    m_UpdateEntry = manager->CreateEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeWindProcess::OnUpdateEntry>(this),
                                         this, 0, 0.0f, now, -1, false);
    m_RenderEntry = manager->CreateEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeWindProcess::OnRenderEntry>(this),
                                         this, 0, 0.0f, now, -1, false);
}

zeWindProcess::~zeWindProcess() {
    // The manager may already be gone when a wind object is destroyed, hence the null check.
    if (zeProceduralGardensManager* manager = zeProceduralGardensManager::PeekInstance()) {
        manager->DeleteEvent(m_UpdateEntry);
        manager->DeleteEvent(m_RenderEntry);
    }
}

int zeWindProcess::RegisterEvents(zeIEventManager* manager) {
    // A null manager registers nothing but still returns 1.
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeWindProcess::ArmUpdate>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeWindProcess::ArmRender>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

void zeWindProcess::ArmUpdate(std::uint32_t) {
    zeProceduralGardensManager* manager = zeProceduralGardensManager::PeekInstance();
    if (!manager || !m_UpdateEntry) return;
    // The entry was created with the construction time as its start, so it is moved to the current
    // time before each activation.
    m_UpdateEntry->SetStartTime(GetZelta()->GetTime());
    manager->ActivateEvent(m_UpdateEntry);
}

void zeWindProcess::ArmRender(std::uint32_t) {
    zeProceduralGardensManager* manager = zeProceduralGardensManager::PeekInstance();
    if (!manager || !m_RenderEntry) return;
    m_RenderEntry->SetStartTime(GetZelta()->GetTime());
    manager->ActivateEvent(m_RenderEntry);
}

void zeWindProcess::OnUpdateEntry(std::uint32_t) { Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING); }

void zeWindProcess::OnRenderEntry(std::uint32_t) { Dispatch(ZE_EVENT_RENDER); }

}  // namespace Zelta::ProceduralGardens
