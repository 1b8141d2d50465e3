/*
 * Keeps the directional and point lights in two process lists and owns the light map and HDR
 * object. Lights are made, found and deleted through the root, which is handed the matching list
 * on each call. Init registers the light creators under the names the create methods later ask
 * for, then sets up the shadow settings, light map and HDR object. Per-frame and world events are
 * passed on through the manager's own event hub, where the light map is registered. Teardown runs
 * lights first, then light map, then HDR object.
 */
#include "engine/light/LightManager.h"

#include <algorithm>

#include "engine/core/Creator.h"
#include "engine/core/ProcessRegistry.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/light/DescDirectional.h"
#include "engine/light/DescPoint.h"
#include "engine/light/DirectionalPlatform.h"
#include "engine/light/HDRPlatform.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/light/LightMapPlatform.h"
#include "engine/light/Point.h"
#include "engine/material/MaterialManager.h"

namespace Zelta::Light {

int zeLightManager::zeLightStatistics::Render() {
    DrawStatisticsHeader(L"Light Statistics");
    return 1;
}

// The cast is unchecked: it relies on the singleton's instance being the platform class named in
// the zeSingleton base.
zeLightManagerPlatform* GetLightManager() {
    return static_cast<zeLightManagerPlatform*>(zeLightManager::GetInstance());
}

zeILightManagerPlatform* zeLightManager::GetPlatform() { return GetLightManager(); }

zeLightManager::zeLightManager() { m_Name = L"LightManager"; }

// At this point virtual calls resolve to this class, so the DeleteLightMap reached from here is
// the one below, not a derived override.
zeLightManager::~zeLightManager() {
    // A manager destroyed without Shutdown still takes its lights, light map and HDR object along.
    ShutdownLights();
}

int zeLightManager::Init() {
    GetZelta();
    GetMaterialManager();
    Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zeLightStatistics());
    IZelta* root = GetZelta();
    // These strings must match the ones passed to CreateProcess in CreateDirectional and
    // CreatePoint.
    root->RegisterCreator(L"zeDirectional", std::make_unique<zeProcessCreator<zeDirectionalPlatform>>());
    root->RegisterCreator(L"zePoint", std::make_unique<zeProcessCreator<zePoint>>());
    // Pure virtual in this class, as is the next call, so Init needs the finished derived object
    // and cannot run from the constructor.
    CreateShadowSettings();
    CreateObjectMapCamera();
    if (!m_LightMap) CreateLightMap();
    // A failed allocation leaves null instead of throwing, and Init still returns 1; users of
    // GetHDR must expect null.
    if (!m_HDR) m_HDR = new (std::nothrow) zeHDRPlatform();
    if (m_LightMap) AddProcess(m_LightMap);
    Dispatch(ZE_EVENT_HOUSEKEEPING);
    return 1;
}

int zeLightManager::Update() {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

// The event goes out before the deletions are queued, so the lights still exist while its handlers
// run.
int zeLightManager::LoadWorld() {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    DeleteAllByWorldName(GetZelta()->GetWorldName(), 1);
    return 1;
}

int zeLightManager::Reset() {
    Dispatch(ZE_EVENT_RESET);
    // Lights go at once, while the hub still has its entries; clearing comes after.
    DeleteAllByWorldName(L"", 0);
    zeEventManager::Clear();
    ReleaseEventEntries();
    // The light map object outlives the reset, so it has to join the emptied hub again to keep
    // receiving events.
    if (m_LightMap) AddProcess(m_LightMap);
    Dispatch(ZE_EVENT_HOUSEKEEPING);
    return 1;
}

// The order matters: a point light being deleted may still use the light map, so the map goes
// after the lights. Both owned pointers end up null, which lets the destructor repeat this after
// Shutdown without a double delete.
void zeLightManager::ShutdownLights() {
    DeleteAllByWorldName(L"", 0);
    DeleteLightMap();
    delete m_HDR;
    m_HDR = nullptr;
}

int zeLightManager::Shutdown() {
    // Sent first, so that handlers run while the lights, light map and HDR object still exist.
    Dispatch(ZE_EVENT_SHUTDOWN);
    ShutdownLights();
    return 1;
}

void zeLightManager::DeleteAllByWorldName(const std::wstring& worldName, int deferred) {
    // Deleting a light may reach back into the manager (a point light leaves the light map).
    for (zeProcessList* list : {&m_Directionals, &m_Points}) DestroyProcesses(*list, worldName, deferred);
}

int zeLightManager::RenderLightMap(std::uint32_t) {
    if (m_LightMap) m_LightMap->Apply();
    return 1;
}

// Returns 1 even if the allocation fails, so callers must test the pointer. Joining the event hub
// is not done here; Init and Reset do that.
int zeLightManager::CreateLightMap() {
    // A second light map would orphan the first and its registrations: the one that exists stays.
    if (m_LightMap) return 1;
    m_LightMap = new (std::nothrow) zeLightMapPlatform();
    return 1;
}

int zeLightManager::DeleteLightMap() {
    // Deleting null is harmless, and the cleared pointer lets CreateLightMap build a new one.
    delete m_LightMap;
    m_LightMap = nullptr;
    return 1;
}

zeILightMap* zeLightManager::GetLightMap() { return m_LightMap; }

zeIHDR* zeLightManager::GetHDR() { return m_HDR; }

zeIDirectional* zeLightManager::GetDirectional(std::int32_t index) {
    // The negative test must come before the cast, which would turn -1 into a huge index. With two
    // lights, indices 0 and 1 pass and 2 gives null.
    if (index < 0 || static_cast<size_t>(index) >= m_Directionals.size()) return nullptr;
    return dynamic_cast<zeIDirectional*>(m_Directionals[static_cast<size_t>(index)]);
}

zeIDirectional* zeLightManager::FindDirectional(const std::wstring& name) {
    return dynamic_cast<zeIDirectional*>(GetZelta()->FindProcess(name, &m_Directionals));
}

zeIPoint* zeLightManager::FindPoint(const std::wstring& name) {
    return dynamic_cast<zeIPoint*>(GetZelta()->FindProcess(name, &m_Points));
}

zeIDirectional* zeLightManager::CreateDirectional(const std::wstring& name, float red, float green, float blue,
                                                  float alpha, int deferred, zeIEventManager* eventManager) {
    IZelta* root = GetZelta();
    // A queued creation outlives this call, so the description goes on the heap and its ownership
    // passes to the root. Null here does not mean failure; the light can be looked up by name once
    // it has been created.
    if (deferred) {
        root->CreateProcess(L"zeDirectional", std::make_unique<zeDescDirectional>(name, red, green, blue, alpha),
                            deferred, eventManager, &m_Directionals);
        return nullptr;
    }
    // Immediate creation finishes within the call, so a description on the stack is enough.
    const zeDescDirectional record(name, red, green, blue, alpha);
    return dynamic_cast<zeIDirectional*>(root->CreateProcess(L"zeDirectional", &record, eventManager, &m_Directionals));
}

zeIPoint* zeLightManager::CreatePoint(const std::wstring& name, float red, float green, float blue, float alpha,
                                      float attenuation0, float attenuation1, float attenuation2, int deferred,
                                      zeIEventManager* eventManager) {
    IZelta* root = GetZelta();
    const Vec4 colour{red, green, blue, alpha};
    const Vec3 attenuation{attenuation0, attenuation1, attenuation2};
    // Same split as for directional lights: an owned heap record when queued, a local one when
    // created now.
    if (deferred) {
        root->CreateProcess(L"zePoint", std::make_unique<zeDescPoint>(name, colour, attenuation), deferred,
                            eventManager, &m_Points);
        return nullptr;
    }
    const zeDescPoint record(name, colour, attenuation);
    return dynamic_cast<zeIPoint*>(root->CreateProcess(L"zePoint", &record, eventManager, &m_Points));
}

// The light must come from the directional list, as that is the list handed to the root. A null
// light reaches DeleteProcess as null.
int zeLightManager::DeleteDirectional(zeIDirectional* light, int deferred) {
    return GetZelta()->DeleteProcess(dynamic_cast<zeIProcess*>(light), deferred, &m_Directionals);
}

int zeLightManager::DeletePoint(zeIPoint* light, int deferred) {
    return GetZelta()->DeleteProcess(dynamic_cast<zeIProcess*>(light), deferred, &m_Points);
}

}  // namespace Zelta::Light
