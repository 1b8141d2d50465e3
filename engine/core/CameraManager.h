#pragma once
// The engine's camera registry: creates, finds and deletes cameras through the root and
// remembers the current camera that every drawing module reads.
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"

namespace Zelta {

class zeICamera;

class zeICameraManager {
public:
    virtual ~zeICameraManager() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int Init() = 0;
    // Runs the update (and housekeeping) of the manager's own hub, where moving cameras tick.
    virtual int Update() = 0;
    virtual int LoadWorld() = 0;
    virtual int Reset() = 0;
    virtual int Shutdown() = 0;
    // Null for an unknown name.
    virtual zeICamera* FindCamera(const std::wstring& name) = 0;
    // Through the root into the manager's list; null when nothing was made or the creation
    // was queued (deferred 1).
    virtual zeICamera* CreateCamera(const std::wstring& name, const Vec3& position, const Vec3& rotation,
                                    float nearPlane, float farPlane, float fieldOfView, float aspectRatio, int deferred,
                                    zeIEventManager* eventManager) = 0;
    virtual int DeleteCamera(zeICamera* camera, int deferred) = 0;
    // The same for a camera that flies itself from pad 0.
    virtual zeICamera* CreateFlyThroughCamera(const std::wstring& name, const Vec3& position, const Vec3& rotation,
                                              float nearPlane, float farPlane, float fieldOfView, float aspectRatio,
                                              int deferred, zeIEventManager* eventManager) = 0;
    virtual int SetCurrentCamera(zeICamera* camera) = 0;
    virtual zeICamera* GetCurrentCamera() const = 0;
};

namespace Camera {

class zeCameraManager : public zeICameraManager,
                        public zeProcess,
                        public zeEventManager,
                        public zeSingleton2<zeCameraManager> {
public:
    class zeCameraStatistics : public zeIStatistics {
    public:
        int Reset() override { return 1; }
        int Render() override;
    };

    ~zeCameraManager() override;

    const std::wstring& GetName() const override { return m_Name; }
    int Init() override;
    int Update() override;
    int LoadWorld() override;
    int Reset() override;
    int Shutdown() override;
    zeICamera* FindCamera(const std::wstring& name) override;
    zeICamera* CreateCamera(const std::wstring& name, const Vec3& position, const Vec3& rotation, float nearPlane,
                            float farPlane, float fieldOfView, float aspectRatio, int deferred,
                            zeIEventManager* eventManager) override;
    int DeleteCamera(zeICamera* camera, int deferred) override;
    zeICamera* CreateFlyThroughCamera(const std::wstring& name, const Vec3& position, const Vec3& rotation,
                                      float nearPlane, float farPlane, float fieldOfView, float aspectRatio,
                                      int deferred, zeIEventManager* eventManager) override;
    int SetCurrentCamera(zeICamera* camera) override;
    zeICamera* GetCurrentCamera() const override { return m_CurrentCamera; }

    // The manager's Reset stands for its hub's Clear.
    int Clear() override { return Reset(); }

    // The list the root creates cameras into.
    zeProcessList* GetCameraList() { return &m_Cameras; }
    // Called by a camera that goes: a current camera that is gone reads as no camera.
    void ForgetCamera(const zeICamera* camera) {
        if (m_CurrentCamera == camera) m_CurrentCamera = nullptr;
    }

protected:
    zeCameraManager();

private:
    friend class zeSingleton2<zeCameraManager>;

    // Deletes the cameras of a world ("" for all): queued or at once.
    void DeleteAllByWorldName(const std::wstring& worldName, bool deferred);

    zeICamera* m_CurrentCamera = nullptr;
    zeProcessList m_Cameras;
};

}  // namespace Camera
}  // namespace Zelta
