/*
 * Owns the terrains and their mesh data as two process lists and relays the frame's passes to its
 * listeners as events on its own hub. Init has to run first: it registers the two creators under
 * the class names that CreateTerrain and CreateTerrainMeshData later ask the engine root for. From
 * then on lookups, creations and deletions go through the root with one of the lists, while Update
 * and the render passes just dispatch an event. The brush record is shared state: SetBrush stores
 * it and BrushArea reads it back for the light manager's object map.
 */
#include "engine/terrain/TerrainManager.h"

#include <algorithm>
#include <memory>

#include "engine/core/Creator.h"
#include "engine/core/EventBits.h"
#include "engine/core/ProcessRegistry.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/light/LightManager.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/material/MaterialManager.h"
#include "engine/terrain/DescTerrain.h"
#include "engine/terrain/DescTerrainMeshData.h"
#include "engine/terrain/TerrainMeshDataPlatform.h"
#include "engine/terrain/TerrainPlatform.h"
#include "sys/os/Text.h"

namespace Zelta::Terrain {
namespace {

// The object map covers the brush rectangle while a brush is placed or a request waits.
bool BrushArea(Light::zeObjectMapArea* area) {
    // Peeks, so that a question about the area does not bring a terrain manager into being. On
    // false the area is left as the caller passed it.
    zeTerrainManager* manager = zeTerrainManager::PeekInstance();
    if (!manager || !area) return false;
    const TerrainSettingsRecord& brush = *manager->GetBrush();
    if (brush.m_Placement == 0 && brush.m_Apply == 0 && brush.m_RefreshOnly == 0) return false;
    area->x = brush.m_Position.x;
    area->z = brush.m_Position.z;
    area->extentX = brush.m_Scale.x;
    area->extentZ = brush.m_Scale.z;
    return true;
}

// Removal peeks at the light manager, so teardown also works once that manager has gone: the cast
// of a null pointer gives null and the step is skipped.
void InstallBrushArea(bool install) {
    if (install) {
        Light::GetLightManager()->SetObjectMapAreaSource(&BrushArea);
    } else if (auto* lights = dynamic_cast<Light::zeLightManagerPlatform*>(Light::zeLightManager::PeekInstance())) {
        lights->SetObjectMapAreaSource(nullptr);
    }
}

}  // namespace

// The two totals are left out: CreateTerrain and DeleteTerrain move terrainsTotal one step at a
// time, and clearing it here would lose the count they build on.
int zeTerrainManager::zeTerrainStatistics::Reset() {
    zeTerrainCounters& c = *m_Counters;
    c.terrainsRendered = c.instancesRendered = c.renderCalls = c.trianglesRendered = 0;
    c.raysCollided = c.triangleTests = 0;
    return 1;
}

std::vector<zeTerrainManager::zeTerrainStatistics::Line> zeTerrainManager::zeTerrainStatistics::FormatLines() const {
    const zeTerrainCounters& c = *m_Counters;
    std::vector<Line> lines;
    lines.push_back({L"******************** Terrain Statistics ********************", 10, 50});
    int y = 100;
    // y is captured by reference, so each call moves the next line down by 20: the eight counters
    // land at 100, 120 and so on to 240.
    const auto add = [&](const wchar_t* format, std::int32_t value) {
        lines.push_back({sys::os::FormatW(format, value), 10, y});
        y += 20;
    };
    add(L"Terrains Total: %d", c.terrainsTotal);
    add(L"Terrain Instances Total: %d", c.instancesTotal);
    add(L"Terrains Rendered : %d", c.terrainsRendered);
    add(L"Terrain Instances Rendered: %d", c.instancesRendered);
    add(L"Terrain Render Calls: %d", c.renderCalls);
    add(L"Terrain Triangles Rendered: %d", c.trianglesRendered);
    add(L"Terrain Rays Collided: %d", c.raysCollided);
    add(L"Terrain Intersect Ray Triangle Tests: %d", c.triangleTests);
    return lines;
}

int zeTerrainManager::zeTerrainStatistics::Render() { return DrawStatisticsLines(FormatLines()); }

// The counters exist from construction, so GetCounters can be used before Init. Init then resets
// the values in place and keeps the object, which the statistics page shares.
zeTerrainManager::zeTerrainManager() : m_Counters(std::make_shared<zeTerrainCounters>()) { m_Name = L"TerrainManager"; }

// Covers a manager destroyed without Shutdown; after Shutdown both steps run a second time.
zeTerrainManager::~zeTerrainManager() {
    DestroyAll(L"", 0);
    InstallBrushArea(false);
}

void zeTerrainManager::DestroyAll(const std::wstring& worldName, int deferred) {
    DestroyProcesses(m_Terrains, worldName, deferred);
    DestroyProcesses(m_MeshData, worldName, deferred);
}

void zeTerrainManager::LoadShaders() {
    zeIMaterialManager* materials = GetMaterialManager();
    // The first pair is the terrain material's; the manager keeps the brush-preview pair.
    materials->CreateShader(L"Terrain Vertex Shader", L"Media\\Shaders\\Terrain.vso", 114, nullptr, 0, nullptr);
    materials->CreateShader(L"Terrain Pixel Shader", L"Media\\Shaders\\Terrain.pso", 115, nullptr, 0, nullptr);
    m_BrushVertexShader =
        materials->CreateShader(L"Terrain Vertex Shader 3", L"Media\\Shaders\\Terrain3.vso", 283, nullptr, 0, nullptr);
    m_BrushPixelShader =
        materials->CreateShader(L"Terrain Pixel Shader 3", L"Media\\Shaders\\Terrain3.pso", 282, nullptr, 0, nullptr);
}

int zeTerrainManager::Init() {
    *m_Counters = zeTerrainCounters{};
    Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zeTerrainStatistics(m_Counters));
    IZelta* root = GetZelta();
    // These names must match the strings given to CreateProcess in CreateTerrain and
    // CreateTerrainMeshData, or the root has no creator to find for them.
    root->RegisterCreator(L"zeTerrain", std::make_unique<zeProcessCreator<zeTerrainPlatform>>());
    root->RegisterCreator(L"zeTerrainMeshData", std::make_unique<zeProcessCreator<zeTerrainMeshDataPlatform>>());
    LoadShaders();
    InstallBrushArea(true);
    return 1;
}

int zeTerrainManager::Update(std::uint32_t) {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeTerrainManager::Render(std::uint32_t) {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

int zeTerrainManager::RenderReflection(std::uint32_t) {
    Dispatch(ZE_EVENT_RENDER_REFLECTION);
    return 1;
}

int zeTerrainManager::RenderRefraction(std::uint32_t) {
    Dispatch(ZE_EVENT_RENDER_REFRACTION);
    return 1;
}

// The argument is ignored: the terrains that go are those of the world the root reports. The event
// goes out before the deletion is asked for, so listeners still find the terrains in place.
int zeTerrainManager::LoadWorld(const std::wstring&) {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    DestroyAll(GetZelta()->GetWorldName(), 1);
    return 1;
}

// The order matters: listeners must hear the event before ClearEventManager drops them, and the
// terrains go while the hub still has its entries. The shaders come last, which also replaces both
// brush shader pointers.
int zeTerrainManager::Reset(std::uint32_t) {
    Dispatch(ZE_EVENT_RESET);
    DestroyAll(L"", 0);
    ClearEventManager();
    ReleaseEventEntries();
    LoadShaders();
    return 1;
}

// The manager must live on the heap and the caller must drop its pointer afterwards. Nothing after
// the delete may touch a member.
int zeTerrainManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    DestroyAll(L"", 0);
    InstallBrushArea(false);
    delete this;
    return 1;
}

// Just stores the flag: Update and the render passes dispatch whatever it holds.
int zeTerrainManager::SetEnabled(std::uint8_t enabled) {
    m_Enabled = enabled;
    return 1;
}

int zeTerrainManager::SetNoRender(std::uint8_t noRender) {
    m_NoRender = noRender;
    return 1;
}

// Overwrites the stored record in place, so a pointer taken earlier from GetBrush sees the new
// values.
int zeTerrainManager::SetBrush(const TerrainSettingsRecord& record) {
    m_Brush = record;
    return 1;
}

zeITerrain* zeTerrainManager::FindTerrain(const std::wstring& name) {
    return dynamic_cast<zeITerrain*>(GetZelta()->FindProcess(name, &m_Terrains));
}

zeITerrain* zeTerrainManager::CreateTerrain(const std::wstring& name, const std::wstring& heightMap,
                                            const std::wstring& material, const std::wstring& auxMap1,
                                            const std::wstring& auxMap2, int deferred, zeIEventManager* eventManager) {
    // The list's growth tells a new terrain from a found or failed one: 3 entries becoming 4
    // counts, 3 staying 3 does not. A deferred creation has not reached the list yet and is
    // counted in advance.
    const std::size_t before = m_Terrains.size();
    zeIProcess* process = GetZelta()->CreateProcess(
        L"zeTerrain", std::make_unique<zeDescTerrain>(name, heightMap, material, auxMap1, auxMap2), deferred,
        eventManager, &m_Terrains);
    // A terrain of that name already there is not counted again.
    if (deferred || m_Terrains.size() > before) ++m_Counters->terrainsTotal;
    return dynamic_cast<zeITerrain*>(process);
}

int zeTerrainManager::DeleteTerrain(zeITerrain* terrain, int deferred) {
    auto* process = dynamic_cast<zeIProcess*>(terrain);
    if (!process) return 0;
    // Its mesh data goes with it: a terrain made again under the name must not find the old
    // geometry under "<name> MD".
    auto* data = dynamic_cast<zeIProcess*>(terrain->GetTerrainMeshData());
    // The mesh data was fetched above because an immediate deletion leaves the terrain pointer
    // dangling.
    --m_Counters->terrainsTotal;
    const int deleted = GetZelta()->DeleteProcess(process, deferred, &m_Terrains);
    // The terrain's deletion may have taken the mesh data along, so the pointer is just compared
    // with the list's entries and not followed until it is found there. The result returned is the
    // terrain's alone.
    if (data && std::find(m_MeshData.begin(), m_MeshData.end(), data) != m_MeshData.end())
        GetZelta()->DeleteProcess(data, deferred, &m_MeshData);
    return deleted;
}

zeITerrainMeshData* zeTerrainManager::FindTerrainMeshData(const std::wstring& name) {
    return dynamic_cast<zeITerrainMeshData*>(GetZelta()->FindProcess(name, &m_MeshData));
}

zeITerrainMeshData* zeTerrainManager::CreateTerrainMeshData(const std::wstring& name, const std::wstring& heightMap,
                                                            const std::wstring& auxMap1, const std::wstring& auxMap2,
                                                            int deferred, zeIEventManager* eventManager) {
    return dynamic_cast<zeITerrainMeshData*>(GetZelta()->CreateProcess(
        L"zeTerrainMeshData", std::make_unique<zeDescTerrainMeshData>(name, heightMap, auxMap1, auxMap2), deferred,
        eventManager, &m_MeshData));
}

int zeTerrainManager::DeleteTerrainMeshData(zeITerrainMeshData* data, int deferred) {
    auto* process = dynamic_cast<zeIProcess*>(data);
    return process ? GetZelta()->DeleteProcess(process, deferred, &m_MeshData) : 0;
}

}  // namespace Zelta::Terrain
