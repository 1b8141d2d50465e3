#pragma once
// The engine's single source of player input. Once a frame it turns the first game controller,
// or the keyboard and mouse, into pad 0 of four virtual pads; motion controllers, the game, the
// menus and the statistics read the pads, never the devices. It also creates, finds and deletes
// the motion controllers by class name through the root and owns their list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"
#include "engine/framework/VirtualPad.h"

namespace Zelta {

class zeIController;
class zeIPhysics;
class zeITerrain;
class zeINode;
class zeIAimMarker;

// Device kinds.
inline constexpr int kInputDeviceKeyboardMouse = 0;
inline constexpr int kInputDeviceController = 1;
inline constexpr int kPadCount = 4;

class zeIInputManager {
public:
    virtual ~zeIInputManager() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int Init() = 0;
    virtual int Update() = 0;
    virtual int Render() = 0;
    // Deletes, queued, the controllers of the current world.
    virtual int LoadWorld() = 0;
    virtual int Reset() = 0;
    virtual int Shutdown() = 0;
    // Null outside 0 ... 3.
    virtual zeVirtualPad* GetPadState(int pad) = 0;
    // Control 11 is button 11, 20 and 21 the mouse x and y; other controls have no effect.
    virtual int QueueStateUpdate(int pad, int control, float value, bool queued) = 0;
    virtual int GetDeviceKind() const = 0;
    virtual int SetDeviceKind(int kind) = 0;
    // The invert flag of the vertical stick values.
    virtual int SetInputFlag(bool invert) = 0;
    virtual bool GetInputFlag() const = 0;
    virtual int SetMouseCapture(bool capture) = 0;
    virtual bool GetMouseCapture() const = 0;
    virtual int SetEmulationMode(int mode) = 0;
    virtual int GetEmulationMode() const = 0;
    virtual zeIController* FindController(const std::wstring& name) = 0;
    // Creation mode 1 queues the creation (null is returned); an event manager makes the new
    // controller update on its update event.
    virtual zeIController* CreateControllerHoverTank(const std::wstring& name, int pad, zeIPhysics* body,
                                                     zeITerrain* heightSource, zeINode* cursorEntity,
                                                     zeIAimMarker* aimMarker, int mode,
                                                     zeIEventManager* eventManager) = 0;
    virtual zeIController* CreateControllerLinkedNode(const std::wstring& name, int pad, int followKind, zeINode* node,
                                                      float offsetX, float offsetY, float offsetZ, float yaw,
                                                      float pitch, float roll, zeITerrain* heightSource, int mode,
                                                      zeIEventManager* eventManager) = 0;
    virtual zeIController* CreateControllerGlider(const std::wstring& name, int pad, zeINode* gliderNode,
                                                  zeITerrain* heightSource, int mode,
                                                  zeIEventManager* eventManager) = 0;
    virtual zeIController* CreateControllerCar(const std::wstring& name, int pad, zeIPhysics* body,
                                               zeITerrain* heightSource, zeINode* cursorEntity, zeIAimMarker* aimMarker,
                                               int mode, zeIEventManager* eventManager) = 0;
    virtual zeIController* CreateControllerFirstPerson(const std::wstring& name, int pad, zeIPhysics* body,
                                                       zeITerrain* heightSource, zeINode* cursorEntity,
                                                       zeIAimMarker* aimMarker, int mode,
                                                       zeIEventManager* eventManager) = 0;
    virtual int DeleteController(zeIController* controller, int mode) = 0;
};

namespace Input {

class zeInputManagerPlatform;

class zeInputManager : public zeIInputManager,
                       public zeProcess,
                       public zeEventManager,
                       public zeSingleton<zeInputManager, zeInputManagerPlatform> {
public:
    // One queued change of a control; always applied to pad 0.
    struct zeControllerStateUpdate {
        int m_Pad;
        int m_Control;
        float m_Value;
    };

    class zeInputStatistics : public zeIStatistics {
    public:
        int Reset() override { return 1; }
        int Render() override;
    };

    ~zeInputManager() override;

    const std::wstring& GetName() const override { return m_Name; }
    int Init() override;
    // Whether Init has registered the controller classes: a manager made on first use has not.
    bool IsInitialised() const { return m_Initialised; }
    int Update() override;
    int Render() override;
    int LoadWorld() override;
    int Reset() override;
    int Shutdown() override;
    zeVirtualPad* GetPadState(int pad) override;
    int QueueStateUpdate(int pad, int control, float value, bool queued) override;
    int GetDeviceKind() const override { return m_DeviceKind; }
    int SetDeviceKind(int kind) override;
    int SetInputFlag(bool invert) override;
    bool GetInputFlag() const override { return m_InvertY != 0; }
    bool GetMouseCapture() const override { return m_MouseCapture != 0; }
    int SetEmulationMode(int mode) override;
    int GetEmulationMode() const override { return m_EmulationMode; }
    zeIController* FindController(const std::wstring& name) override;
    zeIController* CreateControllerHoverTank(const std::wstring& name, int pad, zeIPhysics* body,
                                             zeITerrain* heightSource, zeINode* cursorEntity, zeIAimMarker* aimMarker,
                                             int mode, zeIEventManager* eventManager) override;
    zeIController* CreateControllerLinkedNode(const std::wstring& name, int pad, int followKind, zeINode* node,
                                              float offsetX, float offsetY, float offsetZ, float yaw, float pitch,
                                              float roll, zeITerrain* heightSource, int mode,
                                              zeIEventManager* eventManager) override;
    zeIController* CreateControllerGlider(const std::wstring& name, int pad, zeINode* gliderNode,
                                          zeITerrain* heightSource, int mode, zeIEventManager* eventManager) override;
    zeIController* CreateControllerCar(const std::wstring& name, int pad, zeIPhysics* body, zeITerrain* heightSource,
                                       zeINode* cursorEntity, zeIAimMarker* aimMarker, int mode,
                                       zeIEventManager* eventManager) override;
    zeIController* CreateControllerFirstPerson(const std::wstring& name, int pad, zeIPhysics* body,
                                               zeITerrain* heightSource, zeINode* cursorEntity, zeIAimMarker* aimMarker,
                                               int mode, zeIEventManager* eventManager) override;
    int DeleteController(zeIController* controller, int mode) override;

    // The manager's Reset stands for its hub's Clear.
    int Clear() override { return Reset(); }

    zeProcessList* GetControllerList() { return &m_ControllerList; }
    size_t GetQueuedUpdateCount() const { return m_UpdateQueue.size(); }

protected:
    zeInputManager();

    void ResetPads();
    // Applies the front of the queue and the mouse changes (controls 20 and up) right after it.
    void ApplyQueuedUpdates();
    void ApplyUpdate(const zeControllerStateUpdate& update, bool keepPrevious);
    // The controllers of a world ("" for all): destroyed at once (mode 0) or through the root.
    void DeleteControllers(const std::wstring& worldName, int mode);

    int m_DeviceKind = kInputDeviceKeyboardMouse;
    zeVirtualPad m_Pads[kPadCount];
    int m_EmulationMode = 1;
    std::uint8_t m_InvertY = 0;
    std::uint8_t m_MouseCapture = 0;
    bool m_Initialised = false;
    zeProcessList m_ControllerList;
    std::vector<zeControllerStateUpdate*> m_UpdateQueue;  // owned

private:
    friend class zeSingleton<zeInputManager, zeInputManagerPlatform>;
    zeIController* Create(const wchar_t* className, std::unique_ptr<zeIParameters> descriptor, int mode,
                          zeIEventManager* eventManager);
};

// The manager, created on first use.
zeInputManager* GetInputManager();

}  // namespace Input
}  // namespace Zelta
