#pragma once
// The engine root: the one object every part of the program reaches first. It creates engine
// objects by class name from creation records, keeps the lists they live in, queues creations
// and deletions for the start of the next frame, carries the engine's event hub and clock, runs
// the frame and holds the engine-wide settings. Its device part is ZeltaPlatform.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CreateRequest.h"
#include "engine/core/Creator.h"
#include "engine/core/DeleteQue.h"
#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/MemoryCounters.h"
#include "engine/core/PageAction.h"
#include "engine/core/PickRay.h"
#include "engine/core/PickResult.h"
#include "engine/core/Process.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"

namespace Zelta {

class zeIParameters;
class zeIStopWatch;
class zeIWorld;
class zeINode;
class zeICollection;
class zeICollectionArray;
class zeIAnimation;
struct AnimationKeyRecord;
class ZeltaPlatform;

using zeProcessCreatorBase = zeICreator<zeIProcess>;

class IZelta {
public:
    virtual ~IZelta() = default;

    // Frame.
    virtual int Update() = 0;
    // Clears (target and depth, or depth only) and begins the scene; 0 when the device refuses.
    virtual int BeginFrame(int clearTarget) = 0;
    virtual int Render() = 0;
    virtual int EndFrame(int present) = 0;
    virtual int Shutdown() = 0;
    virtual int Reset() = 0;
    // Asks the view window to close; the host decides what closing means.
    virtual int CloseWindow() = 0;

    virtual std::int32_t GetGUIActionCode() const = 0;
    virtual int SetGUIActionCode(std::int32_t code) = 0;
    // The applied pause state; SetPaused takes effect at the next Update.
    virtual int IsPaused() const = 0;
    virtual int SetPaused(int paused) = 0;
    // Whether the editor's physics simulation is on (1 at start): the simulation pause's other
    // side, one stored state.
    virtual int IsPhysicsEnabled() const = 0;
    virtual int SetPhysicsEnabled(int enabled) = 0;
    virtual std::int32_t GetWidth() const = 0;
    virtual void SetWidth(std::int32_t width) = 0;
    virtual std::int32_t GetHeight() const = 0;
    virtual void SetHeight(std::int32_t height) = 0;

    // Process factory. A second creator under a known name is deleted; the first stays.
    virtual int RegisterCreator(const std::wstring& className, std::unique_ptr<zeProcessCreatorBase> creator) = 0;
    // The first process of the list (the default list when null) bearing exactly that name.
    virtual zeIProcess* FindProcess(const std::wstring& name, zeProcessList* list = nullptr) = 0;
    // Immediate creation; an existing process of the record's name in the list is returned
    // instead. With an event manager the new process subscribes on it at once.
    virtual zeIProcess* CreateProcess(const std::wstring& className, const zeIParameters* descriptor,
                                      zeIEventManager* eventManager = nullptr, zeProcessList* list = nullptr) = 0;
    // With deferred 1 the request (and its record) waits for the next Update and null is
    // returned; otherwise as the immediate form.
    virtual zeIProcess* CreateProcess(const std::wstring& className, std::unique_ptr<zeIParameters> descriptor,
                                      int deferred, zeIEventManager* eventManager = nullptr,
                                      zeProcessList* list = nullptr) = 0;
    virtual int DeleteProcess(zeIProcess* process, int deferred, zeProcessList* list = nullptr) = 0;

    // The page action a menu left: taking it copies it out and empties the page name only.
    virtual int TakePendingAction(std::wstring& pageName, zePageAction& action) = 0;
    virtual int SetPendingAction(const std::wstring& pageName, const zePageAction& action) = 0;

    virtual const std::wstring& GetWorldName() const = 0;
    virtual int SetWorldName(const std::wstring& name) = 0;
    virtual int LoadWorld(const std::wstring& name) = 0;

    virtual zeIEventManager* GetEventManager() = 0;
    virtual int AddProcess(zeIProcess* process) = 0;
    virtual int ReleaseProcessEvents(zeIProcess* process) = 0;
    virtual int ReleaseProcessEventsByName(const std::wstring& name) = 0;

    // Clock: seconds as floats from the system stop watch.
    virtual float GetFrameTime() = 0;
    virtual float GetTime() = 0;
    virtual std::uint32_t GetSystemMilliseconds() = 0;
    virtual std::int32_t GetFrameCount() const = 0;

    virtual zeIWorld* FindWorld(const std::wstring& name) = 0;
    virtual zeIWorld* CreateWorld(const std::wstring& name) = 0;
    // Typed creation and lookup; creating a name that exists in the list returns that object.
    virtual zeINode* CreateNode(const std::wstring& name) = 0;
    virtual int DeleteNode(zeINode* node, int deferred) = 0;
    virtual zeICollection* FindCollection(const std::wstring& name) = 0;
    virtual zeICollection* CreateCollection(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                            const Vec3& rotation, int deferred, zeIEventManager* eventManager) = 0;
    virtual int DeleteCollection(zeICollection* collection, int deferred) = 0;
    virtual zeICollectionArray* FindCollectionArray(const std::wstring& name) = 0;
    virtual zeICollectionArray* CreateCollectionArray(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                                      const Vec3& rotation, int deferred,
                                                      zeIEventManager* eventManager) = 0;
    virtual int DeleteCollectionArray(zeICollectionArray* array, int deferred) = 0;

    // Pacing: the frame factor is the frame's length in target frames (1.0 after the wait).
    virtual float GetFrameFactor() const = 0;
    virtual int SetFrameFactor(float factor) = 0;
    virtual int WaitForNextFrame(int unused) = 0;
    virtual std::int32_t GetTargetFrameRate() const = 0;
    virtual int SetTargetFrameRate(std::int32_t rate) = 0;

    virtual const Mat4* GetBezierBasis() const = 0;

    // The segment of the next pick query (event 0x2000).
    virtual const zePickRay* GetPickRay() const = 0;
    virtual int SetPickRay(const zePickRay& ray) = 0;
    virtual zePickResult* GetPickResult() = 0;
    virtual int SetPickResult(const zePickResult& result) = 0;
    // 3: any kind of object answers a pick; otherwise only that kind.
    virtual std::int32_t GetPickMode() const = 0;
    virtual int SetPickMode(std::int32_t mode) = 0;
    virtual std::int32_t IsPickBoxUsed() const = 0;
    virtual int SetPickBoxUsed(std::int32_t used) = 0;
    virtual int GetPickBox(BoundingBox& box) const = 0;
    virtual int SetPickBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) = 0;

    virtual std::int32_t GetAvailableMemory1() const = 0;
    virtual std::int32_t GetAvailableMemory2() const = 0;
    virtual std::int32_t GetWaterMarkMemory1() const = 0;
    virtual std::int32_t GetWaterMarkMemory2() const = 0;
    virtual int RecordMemoryWaterMarks() = 0;

    virtual float GetGravity() const = 0;
    virtual int SetGravity(float gravity) = 0;

    // Render-pass flags: set by the code that runs a pass for its duration.
    virtual std::int32_t IsShadowMapPass() const = 0;
    virtual int SetShadowMapPass(std::int32_t on) = 0;
    virtual std::int32_t IsReflectionPass() const = 0;
    virtual int SetReflectionPass(std::int32_t on) = 0;
    virtual std::int32_t IsRefractionPass() const = 0;
    virtual int SetRefractionPass(std::int32_t on) = 0;
    virtual std::int32_t IsPreviewPass() const = 0;
    virtual int SetPreviewPass(std::int32_t on) = 0;
    virtual std::int32_t IsExtraPass() const = 0;
    virtual int SetExtraPass(std::int32_t on) = 0;
    virtual std::int32_t IsObjectMapPass() const = 0;
    virtual int SetObjectMapPass(std::int32_t on) = 0;
    virtual std::int32_t IsObjectMapEnabled() const = 0;
    virtual int SetObjectMapEnabled(std::int32_t on) = 0;
    virtual std::int32_t GetRenderOption() const = 0;
    virtual int SetRenderOption(std::int32_t option) = 0;
    // Set by the terrain brush while it hands the terrain its edit; the game clears it after
    // each frame's drawing.
    virtual std::int32_t GetTerrainEditFlag() const = 0;
    virtual int SetTerrainEditFlag(std::int32_t flag) = 0;

    // Red, green, blue, alpha, each 0 to 255.
    virtual int GetClearColor(float& red, float& green, float& blue, float& alpha) const = 0;
    virtual int SetClearColor(float red, float green, float blue, float alpha) = 0;

    // Null when the index is out of range.
    virtual zeIAnimation* GetAnimation(int index) = 0;
    virtual zeIAnimation* FindAnimation(const std::wstring& name) = 0;
    virtual zeIAnimation* CreateAnimation(const std::wstring& name, const std::vector<AnimationKeyRecord>& keyframes,
                                          int deferred, zeIEventManager* eventManager) = 0;
    virtual zeIAnimation* CreateAnimation(const std::wstring& name, const std::wstring& keyFileName, int deferred,
                                          zeIEventManager* eventManager) = 0;
    virtual int DeleteAnimation(zeIAnimation* animation, int deferred) = 0;
    virtual int GetAnimationCount() const = 0;

    // While set, animation instances do not advance.
    virtual int SetSimulationPaused(std::uint8_t paused) = 0;
    virtual std::uint8_t IsSimulationPaused() const = 0;

    // Stereo: side by side (mode 0) splits the viewport per eye; driver stereo (mode 1) tells the
    // driver the eye.
    virtual std::uint8_t IsStereoAvailable() const = 0;
    virtual std::uint8_t IsStereoDriver() const = 0;
    virtual int SetStereoEnabled(std::uint8_t enabled) = 0;
    virtual std::uint8_t IsStereoEnabled() const = 0;
    virtual int InitStereo() = 0;
    // 1 or 2; the stop watch does not advance while the second eye renders.
    virtual int SetStereoEye(std::int32_t eye) = 0;
    virtual std::int32_t GetStereoEye() const = 0;
    virtual int SetStereoMode(std::int32_t mode) = 0;
    virtual std::int32_t GetStereoMode() const = 0;
    virtual int SetStereoFloat1(float value) = 0;
    virtual float GetStereoFloat1() const = 0;
    virtual int SetStereoFloat2(float value) = 0;
    virtual float GetStereoFloat2() const = 0;

    // Editor menu switches read by meshes and water.
    virtual int SetWaterEffects(std::uint8_t on) = 0;
    virtual std::uint8_t IsWaterEffects() const = 0;
    virtual int SetReflectMeshes(std::uint8_t on) = 0;
    virtual std::uint8_t IsReflectMeshes() const = 0;
    virtual int SetRefractMeshes(std::uint8_t on) = 0;
    virtual std::uint8_t IsRefractMeshes() const = 0;

    virtual int ProcessDeleteQueue() = 0;
};

class Zelta : public IZelta, public zeProcess, public zeEventManager, public zeSingleton<Zelta, ZeltaPlatform> {
public:
    // The engine root's statistics page.
    class zeZeltaStatistics : public zeIStatistics {
    public:
        int Reset() override { return 1; }
        int Render() override;
    };

    ~Zelta() override;

    int Update() override;
    int Render() override;
    int Shutdown() override;
    int Reset() override;

    std::int32_t GetGUIActionCode() const override { return m_GUIActionCode; }
    int SetGUIActionCode(std::int32_t code) override;
    int TakePendingAction(std::wstring& pageName, zePageAction& action) override;
    int SetPendingAction(const std::wstring& pageName, const zePageAction& action) override;
    int IsPaused() const override { return m_AppliedPause; }
    int SetPaused(int paused) override;
    // One switch: physics runs exactly while the simulation is not paused, so playback and the
    // physics command never disagree.
    int IsPhysicsEnabled() const override { return m_SimulationPaused ? 0 : 1; }
    int SetPhysicsEnabled(int enabled) override { return SetSimulationPaused(enabled ? 0 : 1); }
    std::int32_t GetWidth() const override { return m_Width; }
    void SetWidth(std::int32_t width) override { m_Width = width; }
    std::int32_t GetHeight() const override { return m_Height; }
    void SetHeight(std::int32_t height) override { m_Height = height; }

    int RegisterCreator(const std::wstring& className, std::unique_ptr<zeProcessCreatorBase> creator) override;
    zeIProcess* FindProcess(const std::wstring& name, zeProcessList* list = nullptr) override;
    zeIProcess* CreateProcess(const std::wstring& className, const zeIParameters* descriptor,
                              zeIEventManager* eventManager = nullptr, zeProcessList* list = nullptr) override;
    zeIProcess* CreateProcess(const std::wstring& className, std::unique_ptr<zeIParameters> descriptor, int deferred,
                              zeIEventManager* eventManager = nullptr, zeProcessList* list = nullptr) override;
    int DeleteProcess(zeIProcess* process, int deferred, zeProcessList* list = nullptr) override;

    // Also the root's own process part's world name.
    const std::wstring& GetWorldName() const override { return m_CurrentWorldName; }
    int SetWorldName(const std::wstring& name) override;
    int LoadWorld(const std::wstring& name) override;

    zeIEventManager* GetEventManager() override { return this; }
    // The root's Reset stands for its hub's Clear.
    int Clear() override { return Reset(); }
    int AddProcess(zeIProcess* process) override { return zeEventManager::AddProcess(process); }
    int ReleaseProcessEvents(zeIProcess* process) override { return zeEventManager::ReleaseProcessEvents(process); }
    int ReleaseProcessEventsByName(const std::wstring& name) override {
        return zeEventManager::ReleaseProcessEventsByName(name);
    }

    float GetFrameTime() override;
    float GetTime() override { return m_TimePointer ? *m_TimePointer : 0.0f; }
    std::uint32_t GetSystemMilliseconds() override;
    std::int32_t GetFrameCount() const override { return m_FrameCount; }

    zeIWorld* FindWorld(const std::wstring& name) override;
    zeIWorld* CreateWorld(const std::wstring& name) override;
    zeINode* CreateNode(const std::wstring& name) override;
    int DeleteNode(zeINode* node, int deferred) override;
    zeICollection* FindCollection(const std::wstring& name) override;
    zeICollection* CreateCollection(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                    const Vec3& rotation, int deferred, zeIEventManager* eventManager) override;
    int DeleteCollection(zeICollection* collection, int deferred) override;
    zeICollectionArray* FindCollectionArray(const std::wstring& name) override;
    zeICollectionArray* CreateCollectionArray(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                              const Vec3& rotation, int deferred,
                                              zeIEventManager* eventManager) override;
    int DeleteCollectionArray(zeICollectionArray* array, int deferred) override;

    float GetFrameFactor() const override { return m_FrameFactor; }
    int SetFrameFactor(float factor) override;
    int WaitForNextFrame(int unused) override;
    std::int32_t GetTargetFrameRate() const override { return m_TargetFrameRate; }
    int SetTargetFrameRate(std::int32_t rate) override;

    const Mat4* GetBezierBasis() const override { return &m_BezierBasis; }

    const zePickRay* GetPickRay() const override { return &m_PickRay; }
    int SetPickRay(const zePickRay& ray) override;
    zePickResult* GetPickResult() override { return &m_PickResult; }
    int SetPickResult(const zePickResult& result) override;
    std::int32_t GetPickMode() const override { return m_PickMode; }
    int SetPickMode(std::int32_t mode) override;
    std::int32_t IsPickBoxUsed() const override { return m_PickBoxUsed; }
    int SetPickBoxUsed(std::int32_t used) override { return Store(m_PickBoxUsed, used); }
    int GetPickBox(BoundingBox& box) const override;
    int SetPickBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) override;

    std::int32_t GetAvailableMemory1() const override { return 0; }
    std::int32_t GetAvailableMemory2() const override { return 0; }
    std::int32_t GetWaterMarkMemory1() const override { return m_WaterMark1; }
    std::int32_t GetWaterMarkMemory2() const override { return m_WaterMark2; }
    int RecordMemoryWaterMarks() override;

    float GetGravity() const override { return m_Gravity; }
    int SetGravity(float gravity) override;

    std::int32_t IsShadowMapPass() const override { return m_ShadowMapPass; }
    int SetShadowMapPass(std::int32_t on) override { return Store(m_ShadowMapPass, on); }
    std::int32_t IsReflectionPass() const override { return m_ReflectionPass; }
    int SetReflectionPass(std::int32_t on) override { return Store(m_ReflectionPass, on); }
    std::int32_t IsRefractionPass() const override { return m_RefractionPass; }
    int SetRefractionPass(std::int32_t on) override { return Store(m_RefractionPass, on); }
    std::int32_t IsPreviewPass() const override { return m_PreviewPass; }
    int SetPreviewPass(std::int32_t on) override { return Store(m_PreviewPass, on); }
    std::int32_t IsExtraPass() const override { return m_ExtraPass; }
    int SetExtraPass(std::int32_t on) override { return Store(m_ExtraPass, on); }
    std::int32_t IsObjectMapPass() const override { return m_ObjectMapPass; }
    int SetObjectMapPass(std::int32_t on) override { return Store(m_ObjectMapPass, on); }
    std::int32_t IsObjectMapEnabled() const override { return m_ObjectMapEnabled; }
    int SetObjectMapEnabled(std::int32_t on) override { return Store(m_ObjectMapEnabled, on); }
    std::int32_t GetRenderOption() const override { return m_RenderOption; }
    int SetRenderOption(std::int32_t option) override { return Store(m_RenderOption, option); }
    std::int32_t GetTerrainEditFlag() const override { return m_TerrainEditFlag; }
    int SetTerrainEditFlag(std::int32_t flag) override { return Store(m_TerrainEditFlag, flag); }

    int GetClearColor(float& red, float& green, float& blue, float& alpha) const override;
    int SetClearColor(float red, float green, float blue, float alpha) override;

    zeIAnimation* GetAnimation(int index) override;
    zeIAnimation* FindAnimation(const std::wstring& name) override;
    zeIAnimation* CreateAnimation(const std::wstring& name, const std::vector<AnimationKeyRecord>& keyframes,
                                  int deferred, zeIEventManager* eventManager) override;
    zeIAnimation* CreateAnimation(const std::wstring& name, const std::wstring& keyFileName, int deferred,
                                  zeIEventManager* eventManager) override;
    int DeleteAnimation(zeIAnimation* animation, int deferred) override;
    int GetAnimationCount() const override { return static_cast<int>(m_AnimationList.size()); }

    int SetSimulationPaused(std::uint8_t paused) override { return StoreByte(m_SimulationPaused, paused); }
    std::uint8_t IsSimulationPaused() const override { return m_SimulationPaused; }

    std::uint8_t IsStereoAvailable() const override { return static_cast<std::uint8_t>(m_StereoAvailable & 0xFF); }
    std::uint8_t IsStereoDriver() const override { return m_StereoDriver; }
    int SetStereoEnabled(std::uint8_t enabled) override { return StoreByte(m_StereoEnabled, enabled); }
    std::uint8_t IsStereoEnabled() const override { return m_StereoEnabled; }
    int SetStereoMode(std::int32_t mode) override { return Store(m_StereoMode, mode); }
    std::int32_t GetStereoMode() const override { return m_StereoMode; }
    int SetStereoFloat1(float value) override;
    float GetStereoFloat1() const override { return m_StereoFloat1; }
    int SetStereoFloat2(float value) override;
    float GetStereoFloat2() const override { return m_StereoFloat2; }

    int SetWaterEffects(std::uint8_t on) override { return StoreByte(m_WaterEffects, on); }
    std::uint8_t IsWaterEffects() const override { return m_WaterEffects; }
    int SetReflectMeshes(std::uint8_t on) override { return StoreByte(m_ReflectMeshes, on); }
    std::uint8_t IsReflectMeshes() const override { return m_ReflectMeshes; }
    int SetRefractMeshes(std::uint8_t on) override { return StoreByte(m_RefractMeshes, on); }
    std::uint8_t IsRefractMeshes() const override { return m_RefractMeshes; }

    int ProcessDeleteQueue() override;

    // Registers the creators, initialises the managers, subscribes them and starts the clock.
    virtual int Initialise();

    // Inspection and the memory accounting.
    zeIStopWatch* GetSystemStopWatch() const { return m_SystemStopWatch; }
    const zeProcessList& GetDefaultProcessList() const { return m_DefaultProcessList; }
    size_t GetDeleteQueueSize() const { return m_DeleteQueue.size(); }
    size_t GetCreateQueueSize() const { return m_CreateQueue.size(); }
    // A registry that goes away takes the creations queued into it along: they would be
    // appended to freed memory at the next Update.
    void DropQueuedCreations(const zeProcessList* list);
    // Its queued deletions go too, those of a run in progress among them: the registry's owner
    // has deleted the processes, and the run would search freed memory for them.
    void DropQueuedDeletions(const zeProcessList* list);
    zeMemoryCounters& GetMemoryCounters() { return m_MemoryCounters; }

    // Deletes the processes of a world ("" for every process) from the four lists, deferred or
    // at once; at once with "" also drops both queues.
    int DeleteWorldProcesses(const std::wstring& worldName, int deferred);

protected:
    Zelta();

    // What Initialise and Reset share: settings back to their start values, the managers'
    // subscriptions, a new system stop watch.
    void InitialiseFrameState();
    // The device part's step of Shutdown, before the root deletes itself.
    virtual void ReleaseDeviceObjects() {}

    zeProcessList m_AnimationList;
    zeProcessList m_DefaultProcessList;
    zeProcessList m_CollectionList;
    zeProcessList m_CollectionArrayList;

private:
    friend class zeSingleton<Zelta, ZeltaPlatform>;

    static int Store(std::int32_t& field, std::int32_t value) {
        field = value;
        return 1;
    }
    static int StoreByte(std::uint8_t& field, std::uint8_t value) {
        field = value;
        return 1;
    }
    zeIProcess* EntityFactoryCreate(const std::wstring& className, const zeIParameters* descriptor);
    void DestroyProcess(zeIProcess* process);
    void RunDeleteQueue();
    void RunCreateQueue();
    zeProcessList* ListOrDefault(zeProcessList* list) { return list ? list : &m_DefaultProcessList; }

    std::map<std::wstring, std::unique_ptr<zeProcessCreatorBase>> m_EntityFactory;
    std::vector<zeDeleteQue> m_DeleteQueue;
    std::vector<std::vector<zeDeleteQue>*> m_RunningDeletes;  // runs in progress, innermost last
    std::vector<zeCreateRequest> m_CreateQueue;
    std::wstring m_CurrentWorldName;

    // Frame cycle and clock.
    int m_RequestedPause = 0;
    int m_AppliedPause = 0;
    zeIStopWatch* m_SystemStopWatch = nullptr;
    float* m_TimePointer = nullptr;  // the system stop watch's latest elapsed time
    float m_LastFrameStart = 0.0f;
    std::int32_t m_FrameCount = 0;
    float m_FrameFactor = 1.0f;
    std::int32_t m_TargetFrameRate = 30;
    std::int32_t m_WaterMark1 = 0;
    std::int32_t m_WaterMark2 = 0;
    zeMemoryCounters m_MemoryCounters;

    // Settings.
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    std::int32_t m_GUIActionCode = 0;
    Mat4 m_BezierBasis = kBezierBasis;
    zePickResult m_PickResult;
    std::int32_t m_PickMode = 3;
    float m_Gravity = 0.035748888f;
    std::int32_t m_ShadowMapPass = 0;
    std::int32_t m_ReflectionPass = 0;
    std::int32_t m_RefractionPass = 0;
    std::int32_t m_PreviewPass = 0;
    std::int32_t m_ExtraPass = 0;
    std::int32_t m_ObjectMapPass = 0;
    std::int32_t m_ObjectMapEnabled = 0;
    std::int32_t m_RenderOption = 0;
    std::int32_t m_TerrainEditFlag = 0;
    float m_ClearColor[4] = {0, 0, 0, 0};
    std::wstring m_PendingPageName;
    zePageAction m_PendingAction;
    zePickRay m_PickRay;
    std::int32_t m_PickBoxUsed = 0;
    BoundingBox m_PickBox{};
    std::uint8_t m_SimulationPaused = 0;
    std::uint32_t m_StereoAvailable = 0;  // nothing sets it
    std::uint8_t m_StereoEnabled = 0;
    std::uint8_t m_StereoDriver = 0;  // nothing sets it
    std::int32_t m_StereoMode = 0;
    float m_StereoFloat1 = 10.0f;
    float m_StereoFloat2 = 0.2f;
    std::uint8_t m_WaterEffects = 0;
    std::uint8_t m_ReflectMeshes = 0;
    std::uint8_t m_RefractMeshes = 0;
};

// The root as its interface and its device part; both create the root on first use.
IZelta* GetZelta();
class IZeltaPlatform;
IZeltaPlatform* GetZeltaPlatform();

}  // namespace Zelta

#include "engine/core/ZeltaPlatform.h"
