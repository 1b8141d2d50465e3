#include "engine/core/CameraManager.h"

#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"

namespace Zelta::Camera {

int zeCameraManager::zeCameraStatistics::Render() { return DrawStatisticsHeader(L"Camera Statistics"); }

zeCameraManager::zeCameraManager() { m_Name = L"CameraManager"; }

zeCameraManager::~zeCameraManager() { DeleteAllByWorldName(L"", false); }

int zeCameraManager::Init() {
    ::Zelta::Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zeCameraStatistics());
    m_CurrentCamera = nullptr;
    return 1;
}

int zeCameraManager::Update() {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeCameraManager::LoadWorld() {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    DeleteAllByWorldName(::Zelta::Zelta::GetInstance()->GetWorldName(), true);
    return 1;
}

int zeCameraManager::Reset() {
    Dispatch(ZE_EVENT_RESET);
    DeleteAllByWorldName(L"", false);
    ClearEventManager();
    ReleaseEventEntries();
    m_CurrentCamera = nullptr;
    return 1;
}

int zeCameraManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    DeleteAllByWorldName(L"", false);
    delete this;
    return 1;
}

int zeCameraManager::SetCurrentCamera(zeICamera* camera) {
    m_CurrentCamera = camera;
    return 1;
}

void zeCameraManager::DeleteAllByWorldName(const std::wstring& worldName, bool deferred) {
    for (size_t i = 0; i < m_Cameras.size(); ++i) {
        zeIProcess* camera = m_Cameras[i];
        if (!camera) continue;
        if (!worldName.empty() && worldName != camera->GetWorldName()) continue;
        if (deferred) {
            ::Zelta::Zelta::GetInstance()->DeleteProcess(camera, 1, &m_Cameras);
        } else {
            m_Cameras[i] = nullptr;
            delete camera;
        }
    }
    std::erase(m_Cameras, nullptr);
}

}  // namespace Zelta::Camera
