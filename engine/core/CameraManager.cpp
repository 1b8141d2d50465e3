/*
 * Keeps the list of cameras, the current one and the event hub on which moving cameras tick. Init
 * registers a creator for each camera type with the root, and the Create methods ask the root for
 * those types by name, so Init has to run first. Loading a world queues deletions for that world,
 * while Reset, Shutdown and the destructor delete every camera at once.
 */
#include "engine/core/CameraManager.h"

#include <memory>

#include "engine/core/Camera.h"
#include "engine/core/CameraFlyThrough.h"
#include "engine/core/Creator.h"
#include "engine/core/DescCamera.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"

namespace Zelta::Camera {

int zeCameraManager::zeCameraStatistics::Render() { return DrawStatisticsHeader(L"Camera Statistics"); }

zeCameraManager::zeCameraManager() { m_Name = L"CameraManager"; }

// The empty name selects every camera. After Shutdown the list has already been emptied, so this
// pass matters when the manager is destroyed directly.
zeCameraManager::~zeCameraManager() { DeleteAllByWorldName(L"", false); }

// The names registered here must stay equal to the strings the two Create methods pass to the
// root.
int zeCameraManager::Init() {
    ::Zelta::Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zeCameraStatistics());
    ::Zelta::Zelta::GetInstance()->RegisterCreator(L"zeCamera", std::make_unique<zeProcessCreator<zeCamera>>());
    ::Zelta::Zelta::GetInstance()->RegisterCreator(L"zeCameraFlyThrough",
                                                   std::make_unique<zeProcessCreator<zeCameraFlyThrough>>());
    m_CurrentCamera = nullptr;
    return 1;
}

int zeCameraManager::Update() {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

// Subscribers hear of the load before any deletion is queued. Cameras are matched against the
// world name the root holds at this moment, and an empty name there would select them all.
int zeCameraManager::LoadWorld() {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    DeleteAllByWorldName(::Zelta::Zelta::GetInstance()->GetWorldName(), true);
    return 1;
}

// The event goes out first, while the cameras and subscriptions still exist for its handlers.
int zeCameraManager::Reset() {
    Dispatch(ZE_EVENT_RESET);
    DeleteAllByWorldName(L"", false);
    // Clear cannot be used here: this class's Clear calls Reset and would recurse.
    ClearEventManager();
    ReleaseEventEntries();
    m_CurrentCamera = nullptr;
    return 1;
}

// The manager must live on the heap, and callers must drop their pointer after this call. Nothing
// may touch a member once delete has run.
int zeCameraManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    DeleteAllByWorldName(L"", false);
    delete this;
    return 1;
}

// The root works with processes, so the result is cast across to the camera interface; a null
// result stays null.
zeICamera* zeCameraManager::FindCamera(const std::wstring& name) {
    return dynamic_cast<zeICamera*>(::Zelta::Zelta::GetInstance()->FindProcess(name, &m_Cameras));
}

zeICamera* zeCameraManager::CreateCamera(const std::wstring& name, const Vec3& position, const Vec3& rotation,
                                         float nearPlane, float farPlane, float fieldOfView, float aspectRatio,
                                         int deferred, zeIEventManager* eventManager) {
    // The descriptor is handed over to the root with the move and cannot be used here afterwards.
    auto record =
        std::make_unique<zeDescCamera>(name, position, rotation, nearPlane, farPlane, fieldOfView, aspectRatio);
    zeIProcess* process = ::Zelta::Zelta::GetInstance()->CreateProcess(L"zeCamera", std::move(record), deferred,
                                                                       eventManager, &m_Cameras);
    return dynamic_cast<zeICamera*>(process);
}

zeICamera* zeCameraManager::CreateFlyThroughCamera(const std::wstring& name, const Vec3& position, const Vec3& rotation,
                                                   float nearPlane, float farPlane, float fieldOfView,
                                                   float aspectRatio, int deferred, zeIEventManager* eventManager) {
    auto record =
        std::make_unique<zeDescCamera>(name, position, rotation, nearPlane, farPlane, fieldOfView, aspectRatio);
    zeIProcess* process = ::Zelta::Zelta::GetInstance()->CreateProcess(L"zeCameraFlyThrough", std::move(record),
                                                                       deferred, eventManager, &m_Cameras);
    return dynamic_cast<zeICamera*>(process);
}

int zeCameraManager::DeleteCamera(zeICamera* camera, int deferred) {
    return ::Zelta::Zelta::GetInstance()->DeleteProcess(dynamic_cast<zeIProcess*>(camera), deferred, &m_Cameras);
}

// Stores the pointer without taking ownership or checking that the camera is in the list. Null
// means no current camera.
int zeCameraManager::SetCurrentCamera(zeICamera* camera) {
    m_CurrentCamera = camera;
    return 1;
}

// Walks by index and empties slots instead of erasing them, so no camera is skipped. Deleting B
// from A, B, C at once leaves A, null, C until the Remove call after the loop.
void zeCameraManager::DeleteAllByWorldName(const std::wstring& worldName, bool deferred) {
    for (size_t i = 0; i < m_Cameras.size(); ++i) {
        zeIProcess* camera = m_Cameras[i];
        if (!camera) continue;
        if (!worldName.empty() && worldName != camera->GetWorldName()) continue;
        if (deferred) {
            ::Zelta::Zelta::GetInstance()->DeleteProcess(camera, 1, &m_Cameras);
        } else {
            // The slot is emptied before the delete so that code run by the camera's destructor
            // cannot find a half-destroyed object in the list.
            m_Cameras.Set(i, nullptr);
            delete camera;
        }
    }
    m_Cameras.Remove(nullptr);
}

}  // namespace Zelta::Camera
