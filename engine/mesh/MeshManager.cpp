#include "engine/mesh/MeshManager.h"

#include "engine/core/EventBits.h"

namespace Zelta::Mesh {

int zeMeshManager::Update(std::uint32_t) {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeMeshManager::Render(const std::wstring&) {
    Dispatch(ZE_EVENT_RENDER);
    Dispatch(ZE_EVENT_RENDER_ADDITIVE);
    Dispatch(ZE_EVENT_RENDER_NO_DEPTH);
    return 1;
}

int zeMeshManager::RenderShadowMap(int) {
    Dispatch(ZE_EVENT_RENDER_SHADOW_MAP);
    return 1;
}

int zeMeshManager::RenderObjectMap(const void*) {
    Dispatch(ZE_EVENT_RENDER_OBJECT_MAP);
    return 1;
}

int zeMeshManager::LoadWorld(const std::wstring&) {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    return 1;
}

int zeMeshManager::Reset(const std::wstring&) {
    Dispatch(ZE_EVENT_RESET);
    ClearEventManager();
    ReleaseEventEntries();
    return 1;
}

int zeMeshManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    delete this;
    return 1;
}

}  // namespace Zelta::Mesh
