/*
 * Keeps the device-independent half of player input: the virtual pads, a queue of control changes
 * for pad 0 and the list of motion controllers. Init registers the controller classes with the
 * root by name and has to run before the creation methods ask for those names. Update applies
 * queued changes first and then dispatches the update event, so its subscribers already see them.
 * World load, reset and shutdown tell the subscribers first and then remove controllers through
 * one shared deletion routine.
 */
#include "engine/framework/InputManager.h"

#include <memory>

#include "engine/core/Creator.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/ControllerCar.h"
#include "engine/framework/ControllerFirstPerson.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/framework/ControllerHoverTank.h"
#include "engine/framework/ControllerLinkedNode.h"
#include "engine/framework/DescControllerCar.h"
#include "engine/framework/DescControllerFirstPerson.h"
#include "engine/framework/DescControllerGlider.h"
#include "engine/framework/DescControllerHoverTank.h"
#include "engine/framework/DescControllerLinkedNode.h"

namespace Zelta::Input {

namespace {

::Zelta::Zelta& Root() { return *::Zelta::Zelta::GetInstance(); }

}  // namespace

int zeInputManager::zeInputStatistics::Render() { return DrawStatisticsHeader(L"Input Statistics"); }

zeInputManager::zeInputManager() { m_Name = L"InputManager"; }

zeInputManager::~zeInputManager() {
    // An empty world name with mode 0 destroys whatever controllers are left; after Shutdown the
    // list is already empty and this does nothing.
    DeleteControllers(L"", 0);
    // The queue owns its entries through raw pointers, so changes that were never applied have to
    // be freed here.
    for (zeControllerStateUpdate* update : m_UpdateQueue) delete update;
}

int zeInputManager::Init() {
    ::Zelta::Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zeInputStatistics());
    auto& root = Root();
    // The string must equal the class name that the matching creation method passes to Create,
    // since the root is asked for the class by that name.
    root.RegisterCreator(L"zeControllerHoverTank", std::make_unique<zeProcessCreator<zeControllerHoverTank>>());
    root.RegisterCreator(L"zeControllerLinkedNode", std::make_unique<zeProcessCreator<zeControllerLinkedNode>>());
    root.RegisterCreator(L"zeControllerGlider", std::make_unique<zeProcessCreator<zeControllerGlider>>());
    root.RegisterCreator(L"zeControllerCar", std::make_unique<zeProcessCreator<zeControllerCar>>());
    root.RegisterCreator(L"zeControllerFirstPerson", std::make_unique<zeProcessCreator<zeControllerFirstPerson>>());
    ResetPads();
    m_Initialised = true;
    return 1;
}

void zeInputManager::ResetPads() {
    for (zeVirtualPad& pad : m_Pads) pad = zeVirtualPad{};
}

// The platform class calls this before it reads the devices, so update subscribers see the device
// state of the previous frame plus the queued changes applied here.
int zeInputManager::Update() {
    ApplyQueuedUpdates();
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeInputManager::Render() {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

int zeInputManager::LoadWorld() {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    // Runs after the dispatch, so subscribers still find the old world's controllers. Mode 1
    // leaves the deletion to the root instead of destroying them here.
    DeleteControllers(Root().GetWorldName(), 1);
    return 1;
}

// The event goes out while controllers and subscriptions still exist; clearing the event manager
// first would leave nobody to receive it.
int zeInputManager::Reset() {
    Dispatch(ZE_EVENT_RESET);
    DeleteControllers(L"", 0);
    ClearEventManager();
    ReleaseEventEntries();
    ResetPads();
    return 1;
}

int zeInputManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    DeleteControllers(L"", 0);
    // The object is gone after this line, so nothing below may touch a member and the caller must
    // drop its pointer.
    delete this;
    return 1;
}

// The pointer leads into the manager's own array: ResetPads overwrites the pad in place, and the
// pointer lasts as long as the manager does.
zeVirtualPad* zeInputManager::GetPadState(int pad) {
    if (pad < 0 || pad >= kPadCount) return nullptr;
    return &m_Pads[pad];
}

void zeInputManager::ApplyUpdate(const zeControllerStateUpdate& update, bool keepPrevious) {
    zeVirtualPad& pad = m_Pads[0];
    switch (update.m_Control) {
        case 11: pad.m_Buttons[11] = update.m_Value != 0.0f ? 1 : 0; break;
        case 20:
            if (!keepPrevious) pad.m_PreviousMouseX = pad.m_MouseX;
            pad.m_MouseX = update.m_Value;
            break;
        case 21:
            if (!keepPrevious) pad.m_PreviousMouseY = pad.m_MouseY;
            pad.m_MouseY = update.m_Value;
            break;
        default: break;
    }
}

// An unqueued change takes effect at once, ahead of anything still waiting in the queue.
int zeInputManager::QueueStateUpdate(int pad, int control, float value, bool queued) {
    if (queued) {
        m_UpdateQueue.push_back(new zeControllerStateUpdate{pad, control, value});
        return 1;
    }
    ApplyUpdate({pad, control, value}, false);
    return 1;
}

// A queue of controls 11, 20, 21, 11 is drained as 11, 20, 21 in one frame and the last 11 in the
// next. A press and a release queued together are therefore seen in separate frames.
void zeInputManager::ApplyQueuedUpdates() {
    // One button change a frame, with the mouse changes that directly follow it.
    bool first = true;
    // The first entry is taken whatever its control is; after it, only controls from 20 up pass,
    // and the next button change ends the loop.
    while (!m_UpdateQueue.empty() && (first || m_UpdateQueue.front()->m_Control >= 20)) {
        zeControllerStateUpdate* update = m_UpdateQueue.front();
        m_UpdateQueue.erase(m_UpdateQueue.begin());
        ApplyUpdate(*update, true);
        delete update;
        first = false;
    }
}

// Only the number is stored and no device is opened. With the controller kind set but no
// controller open, the platform's Update leaves the pad as it is.
int zeInputManager::SetDeviceKind(int kind) {
    m_DeviceKind = kind;
    return 1;
}

int zeInputManager::SetInputFlag(bool invert) {
    m_InvertY = invert ? 1 : 0;
    return 1;
}

int zeInputManager::SetEmulationMode(int mode) {
    m_EmulationMode = mode;
    return 1;
}

zeIController* zeInputManager::FindController(const std::wstring& name) {
    return dynamic_cast<zeIController*>(Root().FindProcess(name, &m_ControllerList));
}

// Shared end of the creation methods: the descriptor's ownership moves to the root, and the
// controller list is handed over with it. A null process, as from a queued creation, passes
// through the cast as null.
zeIController* zeInputManager::Create(const wchar_t* className, std::unique_ptr<zeIParameters> descriptor, int mode,
                                      zeIEventManager* eventManager) {
    zeIProcess* process = Root().CreateProcess(className, std::move(descriptor), mode, eventManager, &m_ControllerList);
    return dynamic_cast<zeIController*>(process);
}

zeIController* zeInputManager::CreateControllerHoverTank(const std::wstring& name, int pad, zeIPhysics* body,
                                                         zeITerrain* heightSource, zeINode* cursorEntity,
                                                         zeIAimMarker* aimMarker, int mode,
                                                         zeIEventManager* eventManager) {
    return Create(L"zeControllerHoverTank",
                  std::make_unique<zeDescControllerHoverTank>(name, pad, body, heightSource, cursorEntity, aimMarker),
                  mode, eventManager);
}

zeIController* zeInputManager::CreateControllerLinkedNode(const std::wstring& name, int pad, int followKind,
                                                          zeINode* node, float offsetX, float offsetY, float offsetZ,
                                                          float yaw, float pitch, float roll, zeITerrain* heightSource,
                                                          int mode, zeIEventManager* eventManager) {
    return Create(
        L"zeControllerLinkedNode",
        std::make_unique<zeDescControllerLinkedNode>(name, pad, followKind, node, Vec3{offsetX, offsetY, offsetZ},
                                                     Vec3{yaw, pitch, roll}, heightSource),
        mode, eventManager);
}

zeIController* zeInputManager::CreateControllerGlider(const std::wstring& name, int pad, zeINode* gliderNode,
                                                      zeITerrain* heightSource, int mode,
                                                      zeIEventManager* eventManager) {
    return Create(L"zeControllerGlider", std::make_unique<zeDescControllerGlider>(name, pad, gliderNode, heightSource),
                  mode, eventManager);
}

zeIController* zeInputManager::CreateControllerCar(const std::wstring& name, int pad, zeIPhysics* body,
                                                   zeITerrain* heightSource, zeINode* cursorEntity,
                                                   zeIAimMarker* aimMarker, int mode, zeIEventManager* eventManager) {
    return Create(L"zeControllerCar",
                  std::make_unique<zeDescControllerCar>(name, pad, body, heightSource, cursorEntity, aimMarker), mode,
                  eventManager);
}

zeIController* zeInputManager::CreateControllerFirstPerson(const std::wstring& name, int pad, zeIPhysics* body,
                                                           zeITerrain* heightSource, zeINode* cursorEntity,
                                                           zeIAimMarker* aimMarker, int mode,
                                                           zeIEventManager* eventManager) {
    return Create(L"zeControllerFirstPerson",
                  std::make_unique<zeDescControllerFirstPerson>(name, pad, body, heightSource, cursorEntity, aimMarker),
                  mode, eventManager);
}

int zeInputManager::DeleteController(zeIController* controller, int mode) {
    // The cast crosses from the controller interface to the process interface, so a null
    // controller, or one that is no process, reaches the root as null.
    return Root().DeleteProcess(dynamic_cast<zeIProcess*>(controller), mode, &m_ControllerList);
}

void zeInputManager::DeleteControllers(const std::wstring& worldName, int mode) {
    for (size_t i = 0; i < m_ControllerList.size(); ++i) {
        zeIProcess* controller = m_ControllerList[i];
        if (!controller) continue;
        // The world filter applies only to a non-empty name; an empty one matches every
        // controller.
        if (!worldName.empty() && worldName != controller->GetWorldName()) continue;
        if (mode == 0) {
            // The slot is emptied before the delete, so the list does not hold a dangling pointer
            // while the destructor runs. Nulling instead of erasing also keeps the index valid for
            // the next turn.
            m_ControllerList.Set(i, nullptr);
            delete controller;
        } else {
            Root().DeleteProcess(controller, mode, &m_ControllerList);
        }
    }
    // Closes the gaps left by the emptied slots once the loop no longer depends on positions.
    m_ControllerList.Remove(nullptr);
}

}  // namespace Zelta::Input
