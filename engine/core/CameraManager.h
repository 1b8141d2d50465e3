#pragma once
// The engine's camera registry: creates, finds and deletes cameras through the root and
// remembers the current camera that every drawing module reads.
#include <string>

#include "engine/core/EventManager.h"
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
    int SetCurrentCamera(zeICamera* camera) override;
    zeICamera* GetCurrentCamera() const override { return m_CurrentCamera; }

    // The manager's Reset stands for its hub's Clear.
    int Clear() override { return Reset(); }

    // The list the root creates cameras into.
    zeProcessList* GetCameraList() { return &m_Cameras; }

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
