/*
 * Runs the engine's root object, which makes processes by class name, keeps them in lists and
 * drives them with events. A creation goes from a descriptor through the creator table into a
 * list; a deletion takes the process out of its list before freeing it. Both can be deferred to
 * queues, which Update runs before it dispatches the frame's update events. Initialise fills the
 * creator table, so it must come before anything is created by name. Reset empties the lists and
 * sets up the frame state again, while Shutdown also ends the managers and deletes the root.
 */
#include "engine/core/Zelta.h"

#include <algorithm>

#include "engine/core/Animation.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Collection.h"
#include "engine/core/CollectionArray.h"
#include "engine/core/DescAnimation.h"
#include "engine/core/DescCollection.h"
#include "engine/core/DescCollectionArray.h"
#include "engine/core/DescNode.h"
#include "engine/core/DescStopWatch.h"
#include "engine/core/DescWorld.h"
#include "engine/core/EngineError.h"
#include "engine/core/FileManager.h"
#include "engine/core/Node.h"
#include "engine/core/ProcessEventManager.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/StopWatchPlatform.h"
#include "engine/core/World.h"
#include "sys/os/Clock.h"
#include "sys/os/Random.h"
#include "sys/os/Text.h"

namespace Zelta {
namespace {
constexpr float kDefaultGravity = 0.035748888f;  // bits 0x3D126D6D

// Picks the manager's per-frame method at compile time: Update where its address can be taken,
// otherwise Render. The statistics manager has an Update, so that is the one registered for it.
template <class TManager>
zeDelegate PerFrame(TManager* manager) {
    if constexpr (requires { &TManager::Update; })
        return zeDelegate::Make<&TManager::Update>(manager);
    else
        return zeDelegate::Make<&TManager::Render>(manager);
}
}  // namespace

IZelta* GetZelta() { return Zelta::GetInstance(); }

// Null when the root instance is not a ZeltaPlatform.
IZeltaPlatform* GetZeltaPlatform() { return dynamic_cast<ZeltaPlatform*>(Zelta::GetInstance()); }

Zelta::Zelta() : zeProcess(zeRootProcessTag{}) {}

Zelta::~Zelta() {
    // Whatever is left goes with the root; the hub clears itself after this.
    DeleteWorldProcesses(L"", 0);
}

int Zelta::Initialise() {
    auto* statistics = ::Zelta::Statistics::zeStatisticsManager::GetInstance();
    // The manager owns this object from here on. It survives Reset and is deleted when the manager
    // shuts down.
    statistics->AddStatistics(new zeZeltaStatistics());

    // The creators must be in place before InitialiseFrameState, which makes the system stop watch
    // by its class name.
    RegisterCreator(L"zeProcess", std::make_unique<zeProcessCreator<zeProcess>>());
    RegisterCreator(L"zeProcessEventManager", std::make_unique<zeProcessCreator<zeProcessEventManager>>());
    // The name stands for the platform class, as zeStopWatch itself leaves Start, Stop and other
    // methods abstract and cannot be built.
    RegisterCreator(L"zeStopWatch", std::make_unique<zeProcessCreator<zeStopWatchPlatform>>());
    RegisterCreator(L"zeWorld", std::make_unique<zeProcessCreator<zeWorld>>());
    RegisterCreator(L"zeNode", std::make_unique<zeProcessCreator<zeNode>>());
    RegisterCreator(L"zeCollection", std::make_unique<zeProcessCreator<zeCollection>>());
    RegisterCreator(L"zeCollectionArray", std::make_unique<zeProcessCreator<zeCollectionArray>>());
    RegisterCreator(L"zeAnimation", std::make_unique<zeProcessCreator<zeAnimation>>());

    statistics->Init();
    ::Zelta::Camera::zeCameraManager::GetInstance()->Init();
    ::Zelta::RenderState::zeRenderStateManager::GetInstance()->Init();
    ::Zelta::File::zeFileManager::GetInstance()->Init();

    InitialiseFrameState();
    return 1;
}

// Shared by Initialise and Reset. The lists and the event hub must hold nothing from an earlier
// call: CreateProcess would hand back the old stop watch by its name, and the managers would be
// registered a second time.
void Zelta::InitialiseFrameState() {
    m_FrameFactor = 1.0f;
    m_RenderOption = 0;
    m_Gravity = kDefaultGravity;
    std::fill(std::begin(m_ClearColor), std::end(m_ClearColor), 0.0f);
    m_PickMode = 3;
    m_PickResult.hit = 0;
    m_ShadowMapPass = m_ReflectionPass = m_RefractionPass = m_PreviewPass = 0;
    m_ObjectMapPass = m_ObjectMapEnabled = 0;

    auto* statistics = ::Zelta::Statistics::zeStatisticsManager::GetInstance();
    auto* cameras = ::Zelta::Camera::zeCameraManager::GetInstance();
    auto* renderStates = ::Zelta::RenderState::zeRenderStateManager::GetInstance();
    RegisterEvent(ZE_EVENT_UPDATE, PerFrame(statistics), statistics, 0, kUnlimitedLifetime, 0.0f, -1, true);
    RegisterEvent(ZE_EVENT_UPDATE, PerFrame(cameras), cameras, 0, kUnlimitedLifetime, 0.0f, -1, true);
    RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&::Zelta::RenderState::zeRenderStateManager::Render>(renderStates),
                  renderStates, 0, kUnlimitedLifetime, 0.0f, -1, true);

    // The record can live on the stack because this creation is immediate, and the stop watch
    // copies what it needs from it. Through the address given here the stop watch makes
    // m_TimePointer show its last elapsed time, and its destructor sets the pointer back to null.
    zeDescStopWatch record(L"System StopWatch", &m_TimePointer);
    zeIProcess* watch = CreateProcess(L"zeStopWatch", &record, nullptr, nullptr);
    m_SystemStopWatch = dynamic_cast<zeIStopWatch*>(watch);
    zeEventManager::AddProcess(watch);

    Dispatch(ZE_EVENT_HOUSEKEEPING);

    if (m_SystemStopWatch) {
        // The millisecond clock as seed gives a different random sequence from run to run.
        sys::os::SRand(m_SystemStopWatch->GetSystemTime());
        // The first WaitForNextFrame measures its period from this moment.
        m_LastFrameStart = m_SystemStopWatch->GetElapsed();
    }
}

int Zelta::Update() {
    // SetPaused only stores a request, so listeners hear of a change here, at the start of an
    // update. A pause that is taken back before the next Update raises no event: the request is 0
    // again and equals the applied value.
    if (m_RequestedPause != m_AppliedPause) {
        Dispatch(m_RequestedPause ? ZE_EVENT_PAUSE : ZE_EVENT_RESUME);
        m_AppliedPause = m_RequestedPause;
    }
    // Deletions come before creations so that a name can be reused within one frame. The other way
    // round, CreateProcess would find the old process under that name, return it and make nothing
    // new, and the deletion would then remove it.
    RunDeleteQueue();
    RunCreateQueue();
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    Dispatch(ZE_EVENT_MANAGER_UPDATE);
    ++m_FrameCount;
    return 1;
}

int Zelta::Render() {
    Dispatch(ZE_EVENT_RENDER);
    Dispatch(ZE_EVENT_MANAGER_RENDER);
    return 1;
}

// Lets a caller carry out the waiting deletions outside Update, without running the queued
// creations.
int Zelta::ProcessDeleteQueue() {
    RunDeleteQueue();
    return 1;
}

int Zelta::LoadWorld(const std::wstring& name) {
    // The given world is current only during this call. Processes made by listeners of the load
    // event therefore belong to it, and a caller that wants to stay in that world must call
    // SetWorldName.
    const std::wstring previous = m_CurrentWorldName;
    m_CurrentWorldName = name;
    Dispatch(ZE_EVENT_LOAD_WORLD);
    // Processes of the named world are only queued here. They stay in their lists, and can still
    // be found, until the delete queue runs.
    DeleteWorldProcesses(name, 1);
    ::Zelta::File::zeFileManager::GetInstance()->LoadWorld();
    ::Zelta::RenderState::zeRenderStateManager::GetInstance()->LoadWorld();
    ::Zelta::Camera::zeCameraManager::GetInstance()->LoadWorld();
    ::Zelta::Statistics::zeStatisticsManager::GetInstance()->LoadWorld();
    m_CurrentWorldName = previous;
    return 1;
}

// The order matters. Listeners hear the event while their processes still exist, then processes,
// managers and the hub are cleared, and only then does InitialiseFrameState register the managers
// again; clearing the hub after it would lose those registrations. The creator table is kept,
// since the new stop watch is made from it.
int Zelta::Reset() {
    Dispatch(ZE_EVENT_RESET);
    DeleteWorldProcesses(L"", 0);
    ::Zelta::File::zeFileManager::GetInstance()->Reset();
    ::Zelta::RenderState::zeRenderStateManager::GetInstance()->Reset();
    ::Zelta::Camera::zeCameraManager::GetInstance()->Reset();
    ::Zelta::Statistics::zeStatisticsManager::GetInstance()->Reset();
    ClearEventManager();
    ReleaseEventEntries();
    InitialiseFrameState();
    m_GUIActionCode = 0;
    return 1;
}

// The processes go first, while the managers still exist for their destructors to use.
int Zelta::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    DeleteWorldProcesses(L"", 0);
    m_EntityFactory.clear();
    // Each ends by deleting itself; the next access builds a fresh manager.
    ::Zelta::File::zeFileManager::GetInstance()->Shutdown();
    ::Zelta::RenderState::zeRenderStateManager::GetInstance()->Shutdown();
    ::Zelta::Camera::zeCameraManager::GetInstance()->Shutdown();
    ::Zelta::Statistics::zeStatisticsManager::GetInstance()->Shutdown();
    ReleaseDeviceObjects();
    // The destructor walks the process lists once more and finds them empty unless something was
    // added since. No member may be touched after this line.
    delete this;
    return 1;
}

int Zelta::SetGUIActionCode(std::int32_t code) {
    m_GUIActionCode = code;
    return 1;
}

int Zelta::SetPaused(int paused) {
    m_RequestedPause = paused;
    return 1;
}

int Zelta::RegisterCreator(const std::wstring& className, std::unique_ptr<zeProcessCreatorBase> creator) {
    // A name already taken keeps its creator; the new one goes when this call returns.
    m_EntityFactory.try_emplace(className, std::move(creator));
    return 1;
}

// A null list means the default one. Names are kept unique by CreateProcess within a list, not
// across lists, so a collection and an animation may share a name.
zeIProcess* Zelta::FindProcess(const std::wstring& name, zeProcessList* list) {
    return ListOrDefault(list)->Find(name);
}

// An unknown class name, or one registered with a null creator, is reported and gives null, which
// CreateProcess passes on to its caller without touching the list.
zeIProcess* Zelta::EntityFactoryCreate(const std::wstring& className, const zeIParameters* descriptor) {
    auto it = m_EntityFactory.find(className);
    if (it == m_EntityFactory.end() || !it->second) {
        ShowEngineError(L"Creator Class Not Found In EntityFactory.Create");
        return nullptr;
    }
    return it->second->Create(descriptor);
}

// Asking for a name the list already holds returns that process as it is: the class name and the
// rest of the descriptor are ignored, and its events are not registered again. Without a
// descriptor there is no name to look up, so a process is made each time.
zeIProcess* Zelta::CreateProcess(const std::wstring& className, const zeIParameters* descriptor,
                                 zeIEventManager* eventManager, zeProcessList* list) {
    list = ListOrDefault(list);
    if (descriptor)
        if (zeIProcess* existing = FindProcess(descriptor->GetName(), list)) return existing;
    zeIProcess* process = EntityFactoryCreate(className, descriptor);
    if (!process) return nullptr;
    // Listed before its events are registered, so that the process can already be found by name at
    // that point.
    list->push_back(process);
    if (eventManager) process->RegisterEvents(eventManager);
    return process;
}

// Only the value 1 defers; any other creates at once. A deferred call returns null, so null does
// not by itself mean failure. The queue takes over the descriptor but holds the list and the event
// manager as plain pointers, which must stay valid until the request has run or been dropped.
zeIProcess* Zelta::CreateProcess(const std::wstring& className, std::unique_ptr<zeIParameters> descriptor, int deferred,
                                 zeIEventManager* eventManager, zeProcessList* list) {
    if (deferred == 1) {
        m_CreateQueue.push_back(zeCreateRequest{className, std::move(descriptor), list, eventManager});
        return nullptr;
    }
    return CreateProcess(className, descriptor.get(), eventManager, list);
}

void Zelta::DestroyProcess(zeIProcess* process) {
    // The clock pointer is cleared before the object goes, so GetFrameTime and
    // GetSystemMilliseconds fall back to 0 instead of reading a deleted watch. The cast is needed
    // because the watch and process interfaces are separate bases of one object, and their
    // pointers cannot be compared directly.
    if (m_SystemStopWatch && process == dynamic_cast<zeIProcess*>(m_SystemStopWatch)) m_SystemStopWatch = nullptr;
    delete process;
}

// A null process is accepted and ignored. A deferred request is not checked when it is queued but
// when it runs, by comparing pointers only. If a process was queued twice, the first request
// deletes it; the second no longer finds it in the list and just reports that, without touching
// the freed object.
int Zelta::DeleteProcess(zeIProcess* process, int deferred, zeProcessList* list) {
    if (!process) return 1;
    if (deferred == 1) {
        m_DeleteQueue.push_back(zeDeleteQue{process, list});
        return 1;
    }
    list = ListOrDefault(list);
    auto it = std::find(list->begin(), list->end(), process);
    if (it == list->end()) {
        ShowEngineError(
            L"Unable to find process to delete.  This could happen if an object is deleted that was in the delete que");
        return 1;
    }
    // Out of the list first, so that code run by the destructor cannot find the dying process
    // there.
    list->erase(it);
    DestroyProcess(process);
    return 1;
}

void Zelta::RunDeleteQueue() {
    // Requests made while the queue runs wait for the next run.
    std::vector<zeDeleteQue> work;
    work.swap(m_DeleteQueue);
    // The batch is no longer in m_DeleteQueue, so it is published here for DropQueuedDeletions to
    // reach. This is a stack because a destructor may call ProcessDeleteQueue and start a run
    // inside this one.
    m_RunningDeletes.push_back(&work);
    // By index, and copied: a deletion may drop later requests of this run.
    for (std::size_t i = 0; i < work.size(); ++i) {
        const zeDeleteQue request = work[i];
        DeleteProcess(request.process, 0, request.list);
    }
    m_RunningDeletes.pop_back();
}

void Zelta::RunCreateQueue() {
    std::vector<zeCreateRequest> work;
    // After the swap, creations requested while this batch runs land in the emptied member queue
    // and wait for the next run.
    work.swap(m_CreateQueue);
    for (zeCreateRequest& request : work) {
        // The event manager is withheld from CreateProcess, which would call RegisterEvents
        // directly; the process joins it through AddProcess instead.
        zeIProcess* process = CreateProcess(request.className, request.descriptor.get(), nullptr, request.list);
        if (process && request.eventManager) request.eventManager->AddProcess(process);
        request.descriptor.reset();
    }
}

// For a list that is about to go, since queued requests point to it. The comparison uses the
// pointer as it was queued: a request made with a null list matches only null, not the address of
// the default list.
void Zelta::DropQueuedCreations(const zeProcessList* list) {
    std::erase_if(m_CreateQueue, [list](const zeCreateRequest& request) { return request.list == list; });
}

// Waiting requests are erased, but those in a running batch are only blanked, because
// RunDeleteQueue walks it by index and erasing would shift the entries it has yet to reach. With
// A, B, C in the batch and A being deleted, a dropped B becomes a null process, which
// DeleteProcess ignores, and C is still next at index 2.
void Zelta::DropQueuedDeletions(const zeProcessList* list) {
    std::erase_if(m_DeleteQueue, [list](const zeDeleteQue& request) { return request.list == list; });
    for (std::vector<zeDeleteQue>* run : m_RunningDeletes)
        for (zeDeleteQue& request : *run)
            if (request.list == list) request = zeDeleteQue{};
}

// An empty world name matches every process. A nonzero deferred leaves the lists as they are and
// only queues requests.
int Zelta::DeleteWorldProcesses(const std::wstring& worldName, int deferred) {
    for (zeProcessList* list : {&m_AnimationList, &m_DefaultProcessList, &m_CollectionList, &m_CollectionArrayList}) {
        // The size is read again on each pass, as destructors may add to the list or remove from
        // it.
        for (size_t i = 0; i < list->size(); ++i) {
            zeIProcess* process = (*list)[i];
            if (!process) continue;
            if (!worldName.empty() && process->GetWorldName() != worldName) continue;
            if (deferred) {
                DeleteProcess(process, 1, list);
            } else {
                // The slot is emptied before the destructor runs, so a nested DeleteProcess cannot
                // match this process and free it twice. With A and B listed, A's destructor may
                // delete B itself: B is erased, the list shrinks to the one empty slot and the
                // loop ends.
                list->Set(i, nullptr);
                DestroyProcess(process);
            }
        }
        // Empty slots are swept out only after the walk, so that clearing a slot does not shift
        // the indexes.
        list->Remove(nullptr);
    }
    // Every world goes: whatever waits in the queues goes unrun, in the deferred form too (the
    // deletions it has just queued among them).
    if (worldName.empty()) {
        m_DeleteQueue.clear();
        m_CreateQueue.clear();
    }
    return 1;
}

int Zelta::SetWorldName(const std::wstring& name) {
    m_CurrentWorldName = name;
    return 1;
}

float Zelta::GetFrameTime() { return m_SystemStopWatch ? m_SystemStopWatch->GetFrameTime() : 0.0f; }

std::uint32_t Zelta::GetSystemMilliseconds() { return m_SystemStopWatch ? m_SystemStopWatch->GetSystemTime() : 0; }

// Worlds share the default list with nodes and the stop watch, so a name held by one of those
// gives null from the cast.
zeIWorld* Zelta::FindWorld(const std::wstring& name) { return dynamic_cast<zeIWorld*>(FindProcess(name, nullptr)); }

zeIWorld* Zelta::CreateWorld(const std::wstring& name) {
    zeDescWorld record(name);
    return dynamic_cast<zeIWorld*>(CreateProcess(L"zeWorld", &record, nullptr, nullptr));
}

// If a world already has this name, CreateProcess returns that world and the cast turns it into
// null; no node is made.
zeINode* Zelta::CreateNode(const std::wstring& name) {
    zeDescNode record(name);
    return dynamic_cast<zeINode*>(CreateProcess(L"zeNode", &record, nullptr, nullptr));
}

// The cast crosses from the node interface to the process interface, which is what the lists hold.
// A null node stays null and is ignored by DeleteProcess.
int Zelta::DeleteNode(zeINode* node, int deferred) {
    return DeleteProcess(dynamic_cast<zeIProcess*>(node), deferred, nullptr);
}

zeICollection* Zelta::FindCollection(const std::wstring& name) {
    return dynamic_cast<zeICollection*>(FindProcess(name, &m_CollectionList));
}

zeICollection* Zelta::CreateCollection(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                       const Vec3& rotation, int deferred, zeIEventManager* eventManager) {
    // On the heap, unlike the records for worlds and nodes, because a deferred request keeps its
    // record after this call returns. The caller then gets null and can find the collection by
    // name once the create queue has run.
    auto record = std::make_unique<zeDescCollection>(name, position, scale, rotation);
    return dynamic_cast<zeICollection*>(
        CreateProcess(L"zeCollection", std::move(record), deferred, eventManager, &m_CollectionList));
}

int Zelta::DeleteCollection(zeICollection* collection, int deferred) {
    return DeleteProcess(dynamic_cast<zeIProcess*>(collection), deferred, &m_CollectionList);
}

zeICollectionArray* Zelta::FindCollectionArray(const std::wstring& name) {
    return dynamic_cast<zeICollectionArray*>(FindProcess(name, &m_CollectionArrayList));
}

zeICollectionArray* Zelta::CreateCollectionArray(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                                 const Vec3& rotation, int deferred, zeIEventManager* eventManager) {
    auto record = std::make_unique<zeDescCollectionArray>(name, position, scale, rotation);
    return dynamic_cast<zeICollectionArray*>(
        CreateProcess(L"zeCollectionArray", std::move(record), deferred, eventManager, &m_CollectionArrayList));
}

int Zelta::DeleteCollectionArray(zeICollectionArray* array, int deferred) {
    return DeleteProcess(dynamic_cast<zeIProcess*>(array), deferred, &m_CollectionArrayList);
}

// The index is a position in the list, so it shifts down when an earlier animation is deleted.
// Callers should not keep it across deletions.
zeIAnimation* Zelta::GetAnimation(int index) {
    if (index < 0 || index >= static_cast<int>(m_AnimationList.size())) return nullptr;
    return dynamic_cast<zeIAnimation*>(m_AnimationList[static_cast<size_t>(index)]);
}

zeIAnimation* Zelta::FindAnimation(const std::wstring& name) {
    return dynamic_cast<zeIAnimation*>(FindProcess(name, &m_AnimationList));
}

zeIAnimation* Zelta::CreateAnimation(const std::wstring& name, const std::vector<AnimationKeyRecord>& keyframes,
                                     int deferred, zeIEventManager* eventManager) {
    auto record = std::make_unique<zeDescAnimation>(name, keyframes);
    return dynamic_cast<zeIAnimation*>(
        CreateProcess(L"zeAnimation", std::move(record), deferred, eventManager, &m_AnimationList));
}

zeIAnimation* Zelta::CreateAnimation(const std::wstring& name, const std::wstring& keyFileName, int deferred,
                                     zeIEventManager* eventManager) {
    auto record = std::make_unique<zeDescAnimation>(name, keyFileName);
    return dynamic_cast<zeIAnimation*>(
        CreateProcess(L"zeAnimation", std::move(record), deferred, eventManager, &m_AnimationList));
}

int Zelta::DeleteAnimation(zeIAnimation* animation, int deferred) {
    return DeleteProcess(dynamic_cast<zeIProcess*>(animation), deferred, &m_AnimationList);
}

// Only the page name is cleared. A second call yields an empty name together with the same old
// action, so the caller must judge by the name whether anything was pending.
int Zelta::TakePendingAction(std::wstring& pageName, zePageAction& action) {
    pageName = m_PendingPageName;
    action = m_PendingAction;
    m_PendingPageName.clear();
    return 1;
}

// There is one slot: a second action set before the first is taken replaces it.
int Zelta::SetPendingAction(const std::wstring& pageName, const zePageAction& action) {
    m_PendingPageName = pageName;
    m_PendingAction = action;
    return 1;
}

int Zelta::SetPickRay(const zePickRay& ray) {
    m_PickRay = ray;
    return 1;
}

int Zelta::GetPickBox(BoundingBox& box) const {
    box = m_PickBox;
    return 1;
}

int Zelta::SetPickBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) {
    m_PickBox = {{minX, minY, minZ}, {maxX, maxY, maxZ}};
    return 1;
}

int Zelta::SetStereoFloat1(float value) {
    m_StereoFloat1 = value;
    return 1;
}

int Zelta::SetStereoFloat2(float value) {
    m_StereoFloat2 = value;
    return 1;
}

// Holds only until the next WaitForNextFrame, which sets the factor itself.
int Zelta::SetFrameFactor(float factor) {
    m_FrameFactor = factor;
    return 1;
}

// The argument is ignored; the period comes from SetTargetFrameRate. At 60 frames per second it is
// about 16.67 ms. If 5 ms have passed, the thread sleeps for 16.67 - 2 - 5 = 9.67 ms and spends
// the last 2 ms polling the clock.
int Zelta::WaitForNextFrame(int) {
    zeIStopWatch* watch = m_SystemStopWatch;
    if (!watch || m_TargetFrameRate <= 0) {
        // No clock or no period to wait for: the frame counts as one whole frame.
        m_FrameFactor = 1.0f;
        if (watch) m_LastFrameStart = watch->GetElapsed();
        return 1;
    }
    const double period = 1.0 / m_TargetFrameRate;
    double since = static_cast<double>(watch->GetElapsed() - m_LastFrameStart);
    m_FrameFactor = 0.0f;
    // The host's idle loop is the engine's only scheduler, so the wait holds the thread; most of
    // it asleep, leaving the processor to the rest of the machine, and the last stretch counted
    // out, as the system may wake a sleeper late.
    constexpr double kCountedOutSeconds = 0.002;
    if (since < period - kCountedOutSeconds) {
        sys::os::IClock& clock = sys::os::GetClock();
        // The sleep is given in counter ticks, hence the product with the frequency: 9.67 ms at
        // 10,000,000 counts per second is about 96,700 ticks.
        clock.SleepFor(static_cast<std::int64_t>((period - kCountedOutSeconds - since) *
                                                 static_cast<double>(clock.PerformanceFrequency())));
    }
    while (since < period) since = static_cast<double>(watch->GetElapsed() - m_LastFrameStart);
    m_FrameFactor = 1.0f;
    // The next period counts from now, not from when this one was due. A frame that took 25 ms is
    // therefore not made up for by shortening the next.
    m_LastFrameStart = watch->GetElapsed();
    return 1;
}

// Zero or less turns the waiting off.
int Zelta::SetTargetFrameRate(std::int32_t rate) {
    m_TargetFrameRate = rate;
    return 1;
}

int Zelta::SetPickResult(const zePickResult& result) {
    m_PickResult = result;
    return 1;
}

int Zelta::SetPickMode(std::int32_t mode) {
    m_PickMode = mode;
    return 1;
}

// Copies the amounts allocated at this moment. The marks do not follow later allocations, so they
// are not a running peak.
int Zelta::RecordMemoryWaterMarks() {
    m_WaterMark1 = m_MemoryCounters.allocated1;
    m_WaterMark2 = m_MemoryCounters.allocated2;
    return 1;
}

// Lasts until the next Reset, which brings back kDefaultGravity.
int Zelta::SetGravity(float gravity) {
    m_Gravity = gravity;
    return 1;
}

int Zelta::GetClearColor(float& red, float& green, float& blue, float& alpha) const {
    red = m_ClearColor[0];
    green = m_ClearColor[1];
    blue = m_ClearColor[2];
    alpha = m_ClearColor[3];
    return 1;
}

int Zelta::SetClearColor(float red, float green, float blue, float alpha) {
    m_ClearColor[0] = red;
    m_ClearColor[1] = green;
    m_ClearColor[2] = blue;
    m_ClearColor[3] = alpha;
    return 1;
}

}  // namespace Zelta

namespace Zelta {

int Zelta::zeZeltaStatistics::Render() {
    Zelta* root = Zelta::GetInstance();
    const zeMemoryCounters& m = root->GetMemoryCounters();
    // Each row carries one 32-bit value, so its format must contain exactly one %d.
    struct Line {
        int y;
        const wchar_t* format;
        std::int32_t value;
    };
    // Rows are 20 pixels apart. The step from 200 to 240 leaves one row blank between the two
    // groups of counters, and the first row at 100 stays clear of the header at 50.
    const Line lines[] = {
        {100, L"Available Memory 1: %d", root->GetAvailableMemory1()},
        {120, L"WaterMark Memory 1: %d", root->GetWaterMarkMemory1()},
        {140, L"Allocated  Memory 1: %d", m.allocated1},
        {160, L"Freed Memory 1: %d", m.freed1},
        {180, L"Allocations Total 1: %d", m.allocationsTotal1},
        {200, L"Freed Total 1: %d", m.freedTotal1},
        {240, L"Available Memory 2: %d", root->GetAvailableMemory2()},
        {260, L"WaterMark Memory 2: %d", root->GetWaterMarkMemory2()},
        {280, L"Allocated  Memory 2: %d", m.allocated2},
        {300, L"Freed Memory 2: %d", m.freed2},
        {320, L"Allocations Total 2: %d", m.allocationsTotal2},
        {340, L"Freed Total 2: %d", m.freedTotal2},
    };
    DrawStatisticsHeader(L"Zelta Statistics");
    for (const Line& line : lines) DrawScreenText(sys::os::FormatW(line.format, line.value), 10, line.y);
    return 1;
}

}  // namespace Zelta
