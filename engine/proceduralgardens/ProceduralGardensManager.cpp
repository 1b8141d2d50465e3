#include "engine/proceduralgardens/ProceduralGardensManager.h"

#include "engine/core/EventBits.h"

namespace Zelta::ProceduralGardens {

int zeProceduralGardensManager::Init() {
    m_Value = 0;
    return 1;
}

int zeProceduralGardensManager::Update(std::uint32_t) {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeProceduralGardensManager::Render(const std::wstring&) {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

int zeProceduralGardensManager::RenderShadow(int) {
    Dispatch(ZE_EVENT_RENDER_SHADOW_MAP);
    return 1;
}

int zeProceduralGardensManager::RenderObjectMap(const void*) {
    Dispatch(ZE_EVENT_RENDER_OBJECT_MAP);
    return 1;
}

int zeProceduralGardensManager::LoadWorld(const std::wstring&) {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    return 1;
}

int zeProceduralGardensManager::Reset(const std::wstring&) {
    Dispatch(ZE_EVENT_RESET);
    ClearEventManager();
    ReleaseEventEntries();
    m_Value = 0;
    return 1;
}

int zeProceduralGardensManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    delete this;
    return 1;
}

}  // namespace Zelta::ProceduralGardens
