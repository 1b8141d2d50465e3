/*
 * Owns the registries of trees, their bark and leaf meshes, winds and wind descriptions, and
 * passes the frame's passes on to them as events. Init registers the creators, then builds the
 * shaders and three preset winds; the Create methods go through the root object, which files each
 * new object in the registry it is handed. LoadWorld, Reset and Shutdown raise their event first,
 * while the subscribers still exist, and then destroy objects with users ahead of what they use.
 * The counters are shared with a statistics object, and m_Value is a non-owning pointer to the
 * current wind that must be cleared before its wind goes.
 */
#include "engine/proceduralgardens/ProceduralGardensManager.h"

#include <algorithm>

#include "engine/core/Creator.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/ProcessRegistry.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/core/FrameDevice.h"
#include "engine/material/MaterialManager.h"
#include "engine/proceduralgardens/Branch.h"
#include "engine/proceduralgardens/BranchPlatform.h"
#include "engine/proceduralgardens/DescMeshDataBranch.h"
#include "engine/proceduralgardens/DescWind.h"
#include "engine/proceduralgardens/MeshDataBranchPlatform.h"
#include "engine/proceduralgardens/MeshDataLeafPlatform.h"
#include "engine/proceduralgardens/TreeDefinition.h"
#include "engine/proceduralgardens/Wind.h"
#include "engine/proceduralgardens/WindDirectionDesc.h"
#include "engine/proceduralgardens/WindVelocityDesc.h"
#include "sys/os/Random.h"
#include "sys/os/Text.h"

namespace Zelta::ProceduralGardens {
namespace {

constexpr const wchar_t* kSwirlVelocity = L"Wind Velocity Description Swirl";
constexpr const wchar_t* kSwirlDirection = L"Wind Direction Description Swirl";
constexpr const wchar_t* kRandom1Velocity = L"Wind Velocity Description Random 1";
constexpr const wchar_t* kWaveDirection = L"Wind Direction Description Wave";
constexpr const wchar_t* kRandom2Velocity = L"Wind Velocity Description Random 2";
// A fixed number that both Init and Reset print in the preset failure message; it does not tell
// which of the two failed.
constexpr int kPresetsFailedLine = 147;

struct VegetationShader {
    const wchar_t* name;
    const wchar_t* path;
    std::int32_t resourceId;
};
constexpr VegetationShader kShaders[] = {
    {L"Vegetation Vertex Shader", L"Media\\Shaders\\Spline.vso", 177},
    {L"Vegetation Pixel Shader", L"Media\\Shaders\\Spline.pso", 176},
    {L"Vegetation Shadow Vertex Shader", L"Media\\Shaders\\MA_CRXZ_BUMP_SPEC_2_SHADOW.vsh", 175},
    {L"Vegetation Billboard Vertex Shader", L"Media\\Shaders\\LeafCluster.vso", 173},
    {L"Vegetation Billboard Pixel Shader", L"Media\\Shaders\\LeafCluster.pso", 172},
    {L"Vegetation Billboard Shadow Vertex Shader", L"Media\\Shaders\\MA_CRXZ_BBRD_WIND_LOCK_LEAVES_SHADOW2.vsh", 174},
};

// How many entries of the registry belong to that world (all of them for an empty name).
std::int32_t CountWorld(const zeProcessList& registry, const std::wstring& worldName) {
    // Null slots are skipped even when the name is empty, so the result counts live objects rather
    // than the list's size.
    return static_cast<std::int32_t>(std::count_if(registry.begin(), registry.end(), [&](const zeIProcess* p) {
        return p && (worldName.empty() || p->GetWorldName() == worldName);
    }));
}

}  // namespace

// Zeroes the block in place, so the manager sees the change through the same shared pointer. The
// two wind totals are saved and put back: with three winds standing, windsTotal still reads 3
// afterwards while branchesTotal reads 0.
int zeProceduralGardensManager::zeProceduralGardensStatistics::Reset() {
    zeProceduralGardensCounters& c = *m_Counters;
    const std::int32_t winds = c.windsTotal, windInstances = c.windInstancesTotal;
    c = zeProceduralGardensCounters{};
    c.windsTotal = winds;
    c.windInstancesTotal = windInstances;
    return 1;
}

std::vector<zeStatisticsLine> zeProceduralGardensManager::zeProceduralGardensStatistics::FormatLines() const {
    const zeProceduralGardensCounters& c = *m_Counters;
    std::vector<zeStatisticsLine> lines;
    lines.push_back({L"******************** ProceduralGardens Statistics ********************", 10, 50});
    int y = 100;
    // Each call moves y down by 20, so the order of the calls is the order on screen: the ten
    // counters land at 100, 120 and so on to 280, below the title at 50.
    const auto add = [&](const wchar_t* format, std::int32_t value) {
        lines.push_back({sys::os::FormatW(format, value), 10, y});
        y += 20;
    };
    add(L"Branchs Total: %d", c.branchesTotal);
    add(L"Branch Instances Total: %d", c.branchInstancesTotal);
    add(L"Branchs Rendered: %d", c.branchesRendered);
    add(L"Branch Instances Rendered: %d", c.instancesRendered);
    add(L"Branch Render Calls: %d", c.renderCalls);
    add(L"Branch Triangles Rendered: %d", c.trianglesRendered);
    add(L"Branch Rays Collided: %d", c.raysCollided);
    add(L"Branch Intersect Ray Triangle Tests: %d", c.triangleTests);
    add(L"Winds Total: %d", c.windsTotal);
    add(L"Wind Instances Total: %d", c.windInstancesTotal);
    return lines;
}

int zeProceduralGardensManager::zeProceduralGardensStatistics::Render() { return DrawStatisticsLines(FormatLines()); }

zeProceduralGardensManager::zeProceduralGardensManager()
    : m_Counters(std::make_shared<zeProceduralGardensCounters>()) {
    m_Name = L"ProceduralGardensManager";
}

// DestroyObjects leaves the two mesh data lists alone, so whatever they still hold goes here.
// After Shutdown the tree, wind and description lists have already been through one pass.
zeProceduralGardensManager::~zeProceduralGardensManager() {
    // Winds before their descriptions; the hub part still stands while they go.
    DestroyRegistry(m_Branches);
    DestroyRegistry(m_Winds);
    DestroyRegistry(m_WindVelocityDescs);
    DestroyRegistry(m_WindDirectionDescs);
    DestroyRegistry(m_MeshDataBranches);
    DestroyRegistry(m_MeshDataLeaves);
    ReleaseTreeDefinitions();
}

// Makes the descriptions before the winds, because each wind record stores pointers to its two.
// All are created with deferred 0 and their pointers used at once. On a failure it returns false
// at that point and leaves what was already made in the registries; the caller reports it. Needs
// the wind creators that Init registers.
bool zeProceduralGardensManager::CreatePresetWinds() {
    zeIWindVelocityDesc* swirl = CreateWindVelocityDesc(kSwirlVelocity, 0, nullptr);
    if (!swirl) return false;
    // 18 keys rising from 5 to 23 and falling back to 7 in steps of 2, so going from the last key
    // round to the first is again a step of 2.
    constexpr float kSwirlSpeeds[] = {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 21, 19, 17, 15, 13, 11, 9, 7};
    for (float speed : kSwirlSpeeds) swirl->AddKey(speed, 0.0349065f, 0.05f, 2.0f, 1, 1);

    zeIWindDirectionDesc* swirlDirection = CreateWindDirectionDesc(kSwirlDirection, 0, nullptr);
    if (!swirlDirection) return false;
    // 18 angles in radians, 20 degrees apart: 0, 0.349 and so on to 5.934, which is 340 degrees.
    // 360 is left out because it would repeat the first key. The count matches the speed keys
    // above and the 18 instances of the grass wind.
    constexpr float kSwirlAngles[] = {0.0f,      0.34906587f, 0.69813174f, 1.0471976f, 1.3962635f, 1.7453294f,
                                      2.0943952f, 2.4434612f,  2.792527f,   3.1415927f, 3.4906588f, 3.8397245f,
                                      4.1887903f, 4.537856f,   4.8869224f,  5.235988f,  5.585054f,  5.9341197f};
    for (float angle : kSwirlAngles) swirlDirection->AddKey(angle, 0.0f, 0.0f, 1.0f, 0.0f, 0, 0);

    zeIWindVelocityDesc* random1 = CreateWindVelocityDesc(kRandom1Velocity, 0, nullptr);
    if (!random1) return false;
    random1->SetRandomKeys(-35.0f, 35.0f, 0.01f, 0.01f, 0.0349065f, 0.0349065f, 0.0f, 2.0f, 100);

    zeIWindDirectionDesc* wave = CreateWindDirectionDesc(kWaveDirection, 0, nullptr);
    if (!wave) return false;
    wave->AddKey(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0, 0);

    zeIWindVelocityDesc* random2 = CreateWindVelocityDesc(kRandom2Velocity, 0, nullptr);
    if (!random2) return false;
    random2->SetRandomKeys(-2.0f, 2.0f, 0.05f, 0.05f, 0.0349065f, 0.0349065f, 0.0f, 0.0f, 100);

    // Grass and tree turbulence share the swirl direction, but turbulence takes the second random
    // velocity and a velocity offset of 1. Tree bend has a single instance, in line with the
    // single key of its wave direction. The chain stops at the first wind that cannot be made.
    return CreateWind(kWindGrass, swirl, swirlDirection, 0, 0, 0, 18, 0, nullptr) &&
           CreateWind(kWindTreeTurbulence, random2, swirlDirection, 0, 1, 0, 18, 0, nullptr) &&
           CreateWind(kWindTreeBend, random1, wave, 0, 0, 0, 1, 0, nullptr);
}

// Order matters: the counters are zeroed before the presets, which count themselves as they are
// made, and the creators are registered before CreatePresetWinds asks for them by name. After a
// first successful Init windsTotal is 3. Returns 0 only when the presets fail; missing shaders do
// not stop it.
int zeProceduralGardensManager::Init() {
    *m_Counters = zeProceduralGardensCounters{};
    // The statistics object gets its own share of the counters, so they stay valid for it even
    // after this manager is deleted.
    Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zeProceduralGardensStatistics(m_Counters));
    IZelta* root = GetZelta();
    // These strings are the keys the Create methods pass to CreateProcess, so a name changed here
    // must change there as well.
    root->RegisterCreator(L"zeBranch", std::make_unique<zeProcessCreator<zeBranchPlatform>>());
    root->RegisterCreator(L"zeMeshDataBranch", std::make_unique<zeProcessCreator<zeMeshDataBranchPlatform>>());
    root->RegisterCreator(L"zeMeshDataLeaf", std::make_unique<zeProcessCreator<zeMeshDataLeafPlatform>>());
    root->RegisterCreator(L"zeWindVelocityDesc", std::make_unique<zeProcessCreator<zeWindVelocityDesc>>());
    root->RegisterCreator(L"zeWindDirectionDesc", std::make_unique<zeProcessCreator<zeWindDirectionDesc>>());
    root->RegisterCreator(L"zeWind", std::make_unique<zeProcessCreator<zeWind>>());
    m_Value = nullptr;
    CreateShaders();
    if (!CreatePresetWinds()) {
        ShowEngineError(sys::os::FormatW(L"Error In File %s At Line # %d", L"..\\..\\Source\\ProceduralGardensManager",
                                         kPresetsFailedLine));
        return 0;
    }
    // Seeded after the presets, so nothing drawn while they were built comes from this seed.
    sys::os::SRand(root->GetSystemMilliseconds());
    return 1;
}

void zeProceduralGardensManager::CreateShaders() {
    // Programs need a device; a manager started without one (headless tools) draws nothing.
    if (!FrameDevice(NoDeviceReport::Silent)) return;
    zeIMaterialManager* materials = Material::zeMaterialManager::GetInstance();
    for (const VegetationShader& shader : kShaders)
        materials->CreateShader(shader.name, shader.path, shader.resourceId, nullptr, 0, nullptr);
}

// This and the render entries below raise one event each and ignore their argument; the work is
// done by the objects subscribed to this manager. They return 1 whether or not anything was
// subscribed.
int zeProceduralGardensManager::Update(std::uint32_t) {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeProceduralGardensManager::Render(const std::wstring&) {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

int zeProceduralGardensManager::RenderShadow(int) {
    Dispatch(ZE_EVENT_RENDER_SHADOW_MAP);
    return 1;
}

int zeProceduralGardensManager::RenderObjectMap(const void*) {
    Dispatch(ZE_EVENT_RENDER_OBJECT_MAP);
    return 1;
}

// Reaches only what subscribed to this pass. The leaf meshes register for the normal and
// shadow-map passes alone, so this event does not bind their buffers.
int zeProceduralGardensManager::RenderReflection(std::uint32_t) {
    Dispatch(ZE_EVENT_RENDER_REFLECTION);
    return 1;
}

int zeProceduralGardensManager::RenderRefraction(std::uint32_t) {
    Dispatch(ZE_EVENT_RENDER_REFRACTION);
    return 1;
}

// Trees are built from these definitions, so callers destroy the trees first. Clearing the list
// makes a second call harmless, which Shutdown needs: it calls this and then deletes the manager,
// whose destructor calls it again.
void zeProceduralGardensManager::ReleaseTreeDefinitions() {
    for (zeTreeDesc* tree : m_TreeDefinitions) ReleaseTreeDefinition(tree);
    m_TreeDefinitions.clear();
}

// An empty world name selects everything. The counting comes before the destroying, since
// afterwards the lists can no longer tell how many objects went. In a Reset with only the three
// preset winds, windsTotal drops from 3 to 0 and the new presets bring it back to 3.
void zeProceduralGardensManager::DestroyObjects(const std::wstring& worldName, int deferred) {
    // The counters follow the objects that go, so that a reset does not count its presets twice.
    m_Counters->branchesTotal -= CountWorld(m_Branches, worldName);
    m_Counters->windsTotal -= CountWorld(m_Winds, worldName);
    // The current wind may be among those going; the next billboard to draw names it again.
    m_Value = nullptr;
    DestroyProcesses(m_Branches, worldName, deferred);
    // Winds before the descriptions their instances read.
    DestroyProcesses(m_Winds, worldName, deferred);
    DestroyProcesses(m_WindVelocityDescs, worldName, deferred);
    DestroyProcesses(m_WindDirectionDescs, worldName, deferred);
}

// The argument is not used: the objects that go are those of the world the root names at this
// moment. They go deferred, unlike in Reset and Shutdown.
int zeProceduralGardensManager::LoadWorld(const std::wstring&) {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    // The tree definitions stay for the next world's trees.
    DestroyObjects(GetZelta()->GetWorldName(), 1);
    return 1;
}

// Brings the manager back to its state after Init without registering creators or statistics
// again, as those stay from Init. Returns 0 when the presets cannot be rebuilt; by then the old
// objects are already gone.
int zeProceduralGardensManager::Reset(const std::wstring&) {
    Dispatch(ZE_EVENT_RESET);
    DestroyObjects(L"", 0);
    ReleaseTreeDefinitions();
    // Subscriptions are dropped after the old objects have gone and before the new presets exist,
    // so this cannot remove anything the presets subscribe.
    ClearEventManager();
    ReleaseEventEntries();
    m_Value = nullptr;
    CreateShaders();
    if (!CreatePresetWinds()) {
        ShowEngineError(sys::os::FormatW(L"Error In File %s At Line # %d", L"..\\..\\Source\\ProceduralGardensManager",
                                         kPresetsFailedLine));
        return 0;
    }
    sys::os::SRand(GetZelta()->GetSystemMilliseconds());
    return 1;
}

// Deletes the manager itself, so it must have been made with new, and the caller must not touch
// the pointer afterwards.
int zeProceduralGardensManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    DestroyObjects(L"", 0);
    ReleaseTreeDefinitions();
    delete this;
    return 1;
}

// Searches only the tree registry. The cast turns a null result, or an entry of another type, into
// null; the other Find methods work the same way.
zeIBranch* zeProceduralGardensManager::FindBranch(const std::wstring& name) {
    return dynamic_cast<zeIBranch*>(GetZelta()->FindProcess(name, &m_Branches));
}

// The index is a position in the live registry, not a lasting handle: it can name another tree
// once one has been created or deleted. Out of range gives null.
zeIBranch* zeProceduralGardensManager::GetBranch(std::int32_t index) const {
    if (index < 0 || index >= GetBranchCount()) return nullptr;
    return dynamic_cast<zeIBranch*>(m_Branches[static_cast<std::size_t>(index)]);
}

zeIBranch* zeProceduralGardensManager::CreateBranch(const std::wstring& name, zeTreeDesc* treeDefinition,
                                                    const std::wstring& trunkMaterial, const std::wstring& leafMaterial,
                                                    zeVegetationSettings* settings, int deferred,
                                                    zeIEventManager* eventManager,
                                                    const std::vector<std::wstring>& laterTrunkPasses) {
    // The size before the call shows whether a new entry joined: with 3 trees, asking again for an
    // existing name leaves 3 and counts nothing, and so does a failed creation. A deferred request
    // is counted right away, without looking at the list.
    const std::size_t before = m_Branches.size();
    zeIProcess* process =
        GetZelta()->CreateProcess(L"zeBranch",
                                  std::make_unique<zeDescBranch>(name, treeDefinition, trunkMaterial, leafMaterial,
                                                                 settings, laterTrunkPasses),
                                  deferred, eventManager, &m_Branches);
    // A tree of that name already there is not counted again.
    if (deferred || m_Branches.size() > before) ++m_Counters->branchesTotal;
    return dynamic_cast<zeIBranch*>(process);
}

// A null pointer returns 1 and leaves the counter alone. Otherwise the total drops at once, even
// when the deletion is deferred, just as a deferred creation is counted at once.
int zeProceduralGardensManager::DeleteBranch(zeIBranch* branch, int deferred) {
    auto* process = dynamic_cast<zeIProcess*>(branch);
    if (!process) return 1;
    --m_Counters->branchesTotal;
    return GetZelta()->DeleteProcess(process, deferred, &m_Branches);
}

zeIMeshDataBranch* zeProceduralGardensManager::FindMeshDataBranch(const std::wstring& name) {
    return dynamic_cast<zeIMeshDataBranch*>(GetZelta()->FindProcess(name, &m_MeshDataBranches));
}

// Mesh data has no total in the counters, so unlike trees and winds nothing is compared or counted
// here. The level and distance travel in the record.
zeIMeshDataBranch* zeProceduralGardensManager::CreateMeshDataBranch(const std::wstring& name,
                                                                    const std::vector<zeGrowthItem>& items, float level,
                                                                    float distance, int deferred,
                                                                    zeIEventManager* eventManager) {
    return dynamic_cast<zeIMeshDataBranch*>(
        GetZelta()->CreateProcess(L"zeMeshDataBranch", std::make_unique<zeDescMeshDataBranch>(name, items, level, distance),
                                  deferred, eventManager, &m_MeshDataBranches));
}

int zeProceduralGardensManager::DeleteMeshDataBranch(zeIMeshDataBranch* data, int deferred) {
    auto* process = dynamic_cast<zeIProcess*>(data);
    return process ? GetZelta()->DeleteProcess(process, deferred, &m_MeshDataBranches) : 1;
}

zeIMeshDataLeaf* zeProceduralGardensManager::FindMeshDataLeaf(const std::wstring& name) {
    return dynamic_cast<zeIMeshDataLeaf*>(GetZelta()->FindProcess(name, &m_MeshDataLeaves));
}

// The bark of the same level has to exist first: the leaf parts keep a pointer to the bark's
// placements and take their number at construction.
zeIMeshDataLeaf* zeProceduralGardensManager::CreateMeshDataLeaf(const std::wstring& name,
                                                                const std::vector<zeGrowthItem>& items, float level,
                                                                float distance, int deferred,
                                                                zeIEventManager* eventManager) {
    return dynamic_cast<zeIMeshDataLeaf*>(
        GetZelta()->CreateProcess(L"zeMeshDataLeaf", std::make_unique<zeDescMeshDataLeaf>(name, items, level, distance),
                                  deferred, eventManager, &m_MeshDataLeaves));
}

// The cast crosses from the leaf interface to the process side of the same object, which is what
// DeleteProcess takes. Null counts as done and returns 1.
int zeProceduralGardensManager::DeleteMeshDataLeaf(zeIMeshDataLeaf* data, int deferred) {
    auto* process = dynamic_cast<zeIProcess*>(data);
    return process ? GetZelta()->DeleteProcess(process, deferred, &m_MeshDataLeaves) : 1;
}

zeIWind* zeProceduralGardensManager::FindWind(const std::wstring& name) {
    return dynamic_cast<zeIWind*>(GetZelta()->FindProcess(name, &m_Winds));
}

zeIWindVelocityDesc* zeProceduralGardensManager::FindWindVelocityDesc(const std::wstring& name) {
    return dynamic_cast<zeIWindVelocityDesc*>(GetZelta()->FindProcess(name, &m_WindVelocityDescs));
}

zeIWindVelocityDesc* zeProceduralGardensManager::CreateWindVelocityDesc(const std::wstring& name, int deferred,
                                                                        zeIEventManager* eventManager) {
    return dynamic_cast<zeIWindVelocityDesc*>(GetZelta()->CreateProcess(
        L"zeWindVelocityDesc", std::make_unique<zeDescWindVelocityDesc>(name), deferred, eventManager,
        &m_WindVelocityDescs));
}

// Does not look for winds that still use the description. Delete those first, since their records
// were given plain pointers to it; the same holds for direction descriptions.
int zeProceduralGardensManager::DeleteWindVelocityDesc(zeIWindVelocityDesc* description, int deferred) {
    auto* process = dynamic_cast<zeIProcess*>(description);
    return process ? GetZelta()->DeleteProcess(process, deferred, &m_WindVelocityDescs) : 1;
}

zeIWindDirectionDesc* zeProceduralGardensManager::FindWindDirectionDesc(const std::wstring& name) {
    return dynamic_cast<zeIWindDirectionDesc*>(GetZelta()->FindProcess(name, &m_WindDirectionDescs));
}

zeIWindDirectionDesc* zeProceduralGardensManager::CreateWindDirectionDesc(const std::wstring& name, int deferred,
                                                                          zeIEventManager* eventManager) {
    return dynamic_cast<zeIWindDirectionDesc*>(GetZelta()->CreateProcess(
        L"zeWindDirectionDesc", std::make_unique<zeDescWindDirectionDesc>(name), deferred, eventManager,
        &m_WindDirectionDescs));
}

int zeProceduralGardensManager::DeleteWindDirectionDesc(zeIWindDirectionDesc* description, int deferred) {
    auto* process = dynamic_cast<zeIProcess*>(description);
    return process ? GetZelta()->DeleteProcess(process, deferred, &m_WindDirectionDescs) : 1;
}

// The record belongs to the created process once moved, but the two descriptions in it are only
// pointed to and must outlive the wind. Neither is checked for null here.
zeIWind* zeProceduralGardensManager::CreateWind(const std::wstring& name, zeIWindVelocityDesc* velocityDesc,
                                                zeIWindDirectionDesc* directionDesc, std::uint8_t flagA,
                                                std::uint8_t velocityOffset, std::uint8_t flagC,
                                                std::int32_t instanceCount, int deferred,
                                                zeIEventManager* eventManager) {
    auto record = std::make_unique<zeDescWind>();
    record->m_Name = name;
    record->m_VelocityDesc = velocityDesc;
    record->m_DirectionDesc = directionDesc;
    record->m_FlagA = flagA;
    record->m_VelocityOffset = velocityOffset;
    record->m_FlagC = flagC;
    record->m_InstanceCount = instanceCount;
    const std::size_t before = m_Winds.size();
    // The record is moved away here and must not be read after this call.
    zeIProcess* process = GetZelta()->CreateProcess(L"zeWind", std::move(record), deferred, eventManager, &m_Winds);
    // A wind of that name already there is not counted again.
    if (deferred || m_Winds.size() > before) ++m_Counters->windsTotal;
    return dynamic_cast<zeIWind*>(process);
}

int zeProceduralGardensManager::DeleteWind(zeIWind* wind, int deferred) {
    auto* process = dynamic_cast<zeIProcess*>(wind);
    if (!process) return 1;
    --m_Counters->windsTotal;
    // Cleared before the deletion, because GetCurrentWind would otherwise hand out a pointer to a
    // wind that is gone. Another wind being current is left as it is.
    if (m_Value == wind) m_Value = nullptr;
    return GetZelta()->DeleteProcess(process, deferred, &m_Winds);
}

// The full qualification is needed: a plain GetCurrentWind in here would find this member and hide
// the free function that takes a manager.
zeIWind* zeProceduralGardensManager::GetCurrentWind() { return ::Zelta::GetCurrentWind(this); }

// The loader is given the manager's own list, so the definitions it adds there live through
// LoadWorld and are released by Reset, Shutdown or the destructor. Callers must not free them.
zeTreeDesc* zeProceduralGardensManager::LoadTreeDefinition(const std::wstring& fileName) {
    return LoadTreeDefinitionFile(fileName, m_TreeDefinitions);
}

// Valid indices run from 0 to kRandomStreamCount - 1; others give null. The pointer leads into the
// manager's own storage, so it must not be kept beyond the manager.
zeRandomStream* zeProceduralGardensManager::GetRandomStream(int index) {
    if (index < 0 || index >= kRandomStreamCount) return nullptr;
    return &m_RandomStreams[static_cast<std::size_t>(index)];
}

// Empties the streams but keeps their slots, so pointers from GetRandomStream stay usable.
// LoadWorld and Reset do not call this.
void zeProceduralGardensManager::ClearRandomStreams() {
    for (zeRandomStream& stream : m_RandomStreams) stream.clear();
}

}  // namespace Zelta::ProceduralGardens

namespace Zelta {

// Null has two causes: no manager, or no current wind, as after Reset until one is named again.
// Callers have to expect it.
ProceduralGardens::zeIWind* GetCurrentWind(zeIProceduralGardensManager* manager) {
    return manager ? manager->GetValue() : nullptr;
}

}  // namespace Zelta
