/*
 * Grows one kind of tree at three levels of detail, places instances of it and draws the queued
 * ones in batches. An instance's render event calls Queue, which appends it to the render list
 * and, for the first one queued, arms the entity's pass entries on the manager's hub. When an
 * entry fires, Draw or ShadowDraw dispatches the matching event on the entity itself, where the
 * handlers registered by Construct set render states, apply them and call Render for a mesh group.
 * Render sorts the list by level and fills a batch that Flush draws and moves on. The passes share
 * the one render list, and the main draw empties it, so the other passes must run before that.
 */
#include "engine/proceduralgardens/Branch.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventEntry.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Shader.h"
#include "engine/mesh/FarPlaneScope.h"
#include "engine/mesh/MeshPassOptions.h"
#include "engine/proceduralgardens/DescMeshDataBranch.h"
#include "engine/proceduralgardens/MeshDataBranch.h"
#include "engine/proceduralgardens/MeshDataLeaf.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/proceduralgardens/VegetationSettings.h"
#include "sys/math/Math.h"

namespace Zelta::ProceduralGardens {
namespace {

constexpr float kUnlimited = kUnlimitedLifetime;
// Given to the mesh data of each level at creation, finest level first; LevelFor later compares
// the levels' distances with the distance from the eye.
constexpr float kLevelDistances[3] = {0.0f, 200.0f, 400.0f};

zeProceduralGardensManager* Manager() { return zeProceduralGardensManager::GetInstance(); }

// Peeks at the manager rather than fetching it, and gives null when there is none. Callers must
// test the result, since the destructor may run after the manager has gone.
zeProceduralGardensCounters* Counters() {
    zeProceduralGardensManager* manager = zeProceduralGardensManager::PeekInstance();
    return manager ? &manager->GetCounters() : nullptr;
}

float Distance(const Vec3& a, const Vec3& b) { return sys::math::Vec3Length(a - b); }

Mat4 Transposed(const Mat4& m) {
    Mat4 out;
    sys::math::MatrixTranspose(&out, m);
    return out;
}

// A null shader is skipped without an error, so a shadow shader that is not found does not stop
// Construct, whereas a missing trunk or leaf material does.
void Subscribe(zeIEventManager* manager, zeEventMask mask, zeIShader* shader) {
    if (!shader) return;
    manager->RegisterEvent(mask, zeDelegate::Make<&zeIShader::Apply>(shader), dynamic_cast<zeIProcess*>(shader), 0,
                           kUnlimited, 0.0f, -1, true);
}

}  // namespace

// Callers that know nothing of levels get the finest one, which is also the level CreateInstance
// takes its parts from.
Mesh::zeIMeshData* zeBranchGroup::GetMeshData() { return m_Levels[0]; }

// A descriptor of another type, or null, fails the cast; the entity is then marked as failed and
// its fields keep their defaults. Otherwise the names are copied, but the tree and the settings
// are kept as pointers and must outlive their use here.
zeBranch::zeBranch(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescBranch*>(descriptor);
    if (!record) {
        ShowEngineError(L"Branch constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
    m_Tree = record->m_Tree;
    m_TrunkMaterialName = record->m_TrunkMaterial;
    m_LeafMaterialName = record->m_LeafMaterial;
    m_LaterTrunkPasses = record->m_LaterTrunkPasses;
    m_Settings = record->m_Settings;
}

// Registers handlers in the order they have to act: shaders and material first, then the states,
// then the draw. Group indices are bound into the Render subscriptions as they are made, so bark,
// leaves and later passes must be added to m_Groups in this same order.
bool zeBranch::Construct() {
    zeProceduralGardensManager* manager = Manager();
    zeIMaterialManager* materials = GetMaterialManager();
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    Subscribe(this, ZE_EVENT_RENDER_SHADOW_MAP, materials->FindShader(L"Vegetation Shadow Vertex Shader"));
    Subscribe(this, ZE_EVENT_RENDER_SHADOW_MAP, materials->FindShader(L"Shadow Pixel Shader"));
    zeIMaterial* trunk = materials->FindMaterial(m_TrunkMaterialName);
    if (!trunk) return false;
    if (auto* process = dynamic_cast<zeIProcess*>(trunk)) process->RegisterEvents(this);

    const std::vector<zeGrowthItem> items{{m_Name, {}, m_Tree, m_Settings, nullptr}};
    manager->ClearRandomStreams();
    std::array<zeIVegetationMeshData*, 3> bark{};
    std::array<zeMeshDataBranch*, 3> barkData{};
    for (int k = 0; k < 3; ++k) {
        // For a tree named "Oak" the levels are "Oak1 MD", "Oak2 MD" and "Oak3 MD", made with
        // detail values 1, 2 and 3 and distances 0, 200 and 400. The leaf levels below reuse the
        // same names through a different creation call.
        zeIMeshDataBranch* data = manager->CreateMeshDataBranch(m_Name + std::to_wstring(k + 1) + L" MD", items,
                                                                static_cast<float>(k + 1), kLevelDistances[k], 0, nullptr);
        barkData[static_cast<std::size_t>(k)] = dynamic_cast<zeMeshDataBranch*>(data);
        bark[static_cast<std::size_t>(k)] = data;
    }
    // The group owns what was made, so that a failure below releases it too.
    const std::int32_t shadows = m_Settings ? m_Settings->shadows : 1;
    m_Groups.push_back(new zeBranchGroup(trunk, bark, m_Settings, shadows));
    // Checked after the group is made, and before the leaves, which dereference the bark data of
    // each level.
    for (zeMeshDataBranch* data : barkData)
        if (!data) return false;

    // For both events the trio is the same: choose the trunk states, let the state manager apply
    // them, then draw group 0. A draw registered ahead of its states would use whatever the
    // previous handler left.
    for (zeEventMask mask : {ZE_EVENT_RENDER, ZE_EVENT_RENDER_SHADOW_MAP}) {
        RegisterEvent(mask, zeDelegate::Make<&zeBranch::TrunkStates>(this), this, 0, kUnlimited, 0.0f, -1, true);
        RegisterEvent(mask, zeDelegate::Make<&zeIRenderStateManager::ApplyStates>(states),
                      dynamic_cast<zeIProcess*>(states), 0, kUnlimited, 0.0f, -1, true);
        RegisterEvent(mask, zeDelegate::Make<&zeBranch::Render>(this), this, 0, kUnlimited, 0.0f, -1, true);
    }

    if (!m_LeafMaterialName.empty()) {
        Subscribe(this, ZE_EVENT_RENDER_SHADOW_MAP, materials->FindShader(L"Vegetation Billboard Shadow Vertex Shader"));
        Subscribe(this, ZE_EVENT_RENDER_SHADOW_MAP, materials->FindShader(L"Vegetation Billboard Shadow Pixel Shader"));
        zeIMaterial* leafMaterial = materials->FindMaterial(m_LeafMaterialName);
        if (!leafMaterial) return false;
        if (auto* process = dynamic_cast<zeIProcess*>(leafMaterial)) process->RegisterEvents(this);
        std::array<zeIVegetationMeshData*, 3> leaves{};
        std::array<zeMeshDataLeaf*, 3> leafData{};
        for (int k = 0; k < 3; ++k) {
            std::vector<zeGrowthItem> leafItems = items;
            // Leaves grow from the placements that the bark of the same level produced, so the
            // bark levels have to exist first.
            leafItems[0].placements = barkData[static_cast<std::size_t>(k)]->GetLeafPlacements(0);
            zeIMeshDataLeaf* data = manager->CreateMeshDataLeaf(m_Name + std::to_wstring(k + 1) + L" MD", leafItems,
                                                                static_cast<float>(k + 1), kLevelDistances[k], 0, nullptr);
            leafData[static_cast<std::size_t>(k)] = dynamic_cast<zeMeshDataLeaf*>(data);
            leaves[static_cast<std::size_t>(k)] = data;
        }
        // Taken before the push, so it is the index the new group gets: 1, as only the bark group
        // exists yet. It is set before the null checks so that the destructor finds the leaf
        // levels even when one of them failed.
        m_LeafGroup = static_cast<std::int32_t>(m_Groups.size());
        m_Groups.push_back(new zeBranchGroup(leafMaterial, leaves, m_Settings, shadows));
        for (zeMeshDataLeaf* data : leafData)
            if (!data) return false;
        // Every level shades its leaves by the height within the finest level's foliage.
        const BoundingBox bounds = *leafData[0]->GetBoundingBox();
        for (int k = 0; k < 3; ++k) {
            zeMeshDataBranch* data = barkData[static_cast<std::size_t>(k)];
            // The bounds must be in place before ShadeLeaves runs over the parts, and the leaf
            // mesh fills its positions once its bark level has finished shading.
            data->SetTreeBounds(bounds);
            for (std::int32_t p = 0; p < data->GetPartCount(); ++p) data->ShadeLeaves(p);
            leafData[static_cast<std::size_t>(k)]->FillPositions();
        }
        for (zeEventMask mask : {ZE_EVENT_RENDER, ZE_EVENT_RENDER_SHADOW_MAP}) {
            RegisterEvent(mask, zeDelegate::Make<&zeBranch::LeafStates>(this), this, 0, kUnlimited, 0.0f, -1, true);
            RegisterEvent(mask, zeDelegate::Make<&zeIRenderStateManager::ApplyStates>(states),
                          dynamic_cast<zeIProcess*>(states), 0, kUnlimited, 0.0f, -1, true);
            RegisterEvent(mask, zeDelegate::Make<&zeBranch::Render>(this), this, 1, kUnlimited, 0.0f, -1, true);
        }
    }

    // Each later pass draws the bark again with its own material, after the passes before it; only
    // the first casts a shadow.
    for (const std::wstring& name : m_LaterTrunkPasses) {
        zeIMaterial* pass = materials->FindMaterial(name);
        // A missing material drops that pass alone and construction goes on. As the index below is
        // read from the current group count, a dropped pass leaves no gap.
        if (!pass) continue;
        if (auto* process = dynamic_cast<zeIProcess*>(pass)) process->RegisterEvents(this);
        // The index that the group pushed at the end of this iteration will have. With leaves
        // present the first later pass is group 2; without leaves it is group 1.
        const auto group = static_cast<std::uint32_t>(m_Groups.size());
        RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeBranch::TrunkStates>(this), this, 0, kUnlimited, 0.0f, -1,
                      true);
        RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeIRenderStateManager::ApplyStates>(states),
                      dynamic_cast<zeIProcess*>(states), 0, kUnlimited, 0.0f, -1, true);
        RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeBranch::Render>(this), this, group, kUnlimited, 0.0f, -1,
                      true);
        // Uses the same mesh data pointers as group 0, which is why the destructor must not delete
        // the levels of these groups.
        m_Groups.push_back(new zeBranchGroup(pass, bark, m_Settings, 0));
    }

    const float now = GetZelta()->GetTime();
    const struct {
        zeEventMask mask;
        bool shadow;
    } passes[kPassCount] = {{ZE_EVENT_RENDER, false},
                            {ZE_EVENT_RENDER_OBJECT_MAP, true},
                            {ZE_EVENT_RENDER_SHADOW_MAP, true},
                            {ZE_EVENT_RENDER_REFLECTION, false},
                            {ZE_EVENT_RENDER_REFRACTION, false}};
    // The object-map entry goes to ShadowDraw like the shadow-map one, so both run the handlers of
    // the shadow-map event; reflection and refraction go through Draw and the normal render event.
    // The array order has to match the Pass enum, because Queue picks entries by that index.
    for (int i = 0; i < kPassCount; ++i)
        m_PassEntries[static_cast<std::size_t>(i)] = manager->CreateEvent(
            passes[i].mask,
            passes[i].shadow ? zeDelegate::Make<&zeBranch::ShadowDraw>(this) : zeDelegate::Make<&zeBranch::Draw>(this),
            this, 0, 0.0f, now, -1, false);
    Dispatch(ZE_EVENT_HOUSEKEEPING);
    return true;
}

// Also runs for an entity whose Construct stopped half way, so pass entries and levels may be
// null. Mesh data and pass entries are handed back only while the manager exists; groups and
// instances are owned here and deleted in either case.
zeBranch::~zeBranch() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    if (zeProceduralGardensManager* manager = zeProceduralGardensManager::PeekInstance()) {
        for (zeIEventEntry* entry : m_PassEntries)
            if (entry) manager->DeleteEvent(entry);
        // The bark's later passes share its levels.
        for (std::size_t g = m_Groups.size(); g-- > 0;) {
            // Counting down releases the leaves before the bark. Only group 0 and the leaf group
            // have levels of their own; with no leaves m_LeafGroup is -1 and matches no index.
            if (g != 0 && static_cast<std::int32_t>(g) != m_LeafGroup) continue;
            zeBranchGroup* group = m_Groups[g];
            for (int k = 0; k < 3; ++k) {
                zeIVegetationMeshData* data = group->GetLevel(k);
                auto* process = dynamic_cast<zeIProcess*>(data);
                // A null level fails the cast and is skipped as well. Data that belongs to another
                // world than this entity is left alone.
                if (!process || process->GetWorldName() != GetWorldName()) continue;
                if (g == 0)
                    manager->DeleteMeshDataBranch(dynamic_cast<zeIMeshDataBranch*>(data), 0);
                else
                    manager->DeleteMeshDataLeaf(dynamic_cast<zeIMeshDataLeaf*>(data), 0);
            }
        }
    }
    // Must follow the loop above, which still reads the levels out of the groups.
    for (zeBranchGroup* group : m_Groups) delete group;
    zeProceduralGardensCounters* counters = Counters();
    for (zeIInstance* instance : m_Instances) {
        // Balances the increment in CreateInstance; DeleteInstance does the same for instances
        // removed earlier.
        if (counters) --counters->branchInstancesTotal;
        delete instance;
    }
    ReleaseEventEntries();
}

// Names are not checked for duplicates when instances are created; of several with one name, the
// earliest created is returned.
zeIInstance* zeBranch::FindInstance(const std::wstring& name) {
    for (zeIInstance* instance : m_Instances)
        if (instance->GetName() == name) return instance;
    return nullptr;
}

zeIInstance* zeBranch::GetInstance(std::int32_t index) {
    return index >= 0 && index < GetInstanceCount() ? m_Instances[static_cast<std::size_t>(index)] : nullptr;
}

Mesh::zeIMeshGroup* zeBranch::GetMeshGroup(std::int32_t index) { return GetGroup(index); }

// Gives null for an index out of range, which Render and LevelFor rely on when they are passed a
// part without a group.
zeBranchGroup* zeBranch::GetGroup(std::int32_t index) const {
    return index >= 0 && index < static_cast<std::int32_t>(m_Groups.size()) ? m_Groups[static_cast<std::size_t>(index)]
                                                                             : nullptr;
}

// Builds an instance whose groups run parallel to m_Groups, so that Render can use one part number
// for both. Elements sit at the centres of the finest level's parts, scaled by the instance's
// scale.
zeIInstance* zeBranch::CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                      const Vec3& rotation, std::int32_t minimumElements) {
    if (zeProceduralGardensCounters* counters = Counters()) ++counters->branchInstancesTotal;
    auto* instance = new zeInstance(name, scale, rotation, 1, position);
    m_Instances.push_back(instance);
    // The event carries a slot number instead of the pointer. Queue looks the slot up again and
    // does nothing when the instance has been forgotten.
    instance->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeBranch::Queue>(this), this, m_Slots.Add(instance),
                            kUnlimited, 0.0f, -1, true);
    instance->Dispatch(ZE_EVENT_HOUSEKEEPING);
    for (std::size_t i = 0; i < m_Groups.size(); ++i) {
        const std::wstring groupName = name + L" Group " + std::to_wstring(i);
        zeIGroup* group = instance->CreateGroup(groupName);
        zeIVegetationMeshData* data = m_Groups[i]->GetLevel(0);
        const std::int32_t parts = data ? data->GetPartCount() : 0;
        // Tested after CreateGroup on purpose: a mesh group without parts still takes up its place
        // in the instance, which keeps the later group indices aligned.
        if (!group || parts < 1) continue;
        const std::int32_t count = std::max(parts, minimumElements);
        for (std::int32_t e = 0; e < count; ++e) {
            // Parts repeat when more elements are wanted than there are parts: with 3 parts and a
            // minimum of 5, elements 0 to 4 take parts 0, 1, 2, 0, 1.
            const std::int32_t p = e % parts;
            const Vec3 centre = *data->GetPartCentre(p);
            zeIElement* element = group->CreateElement(
                groupName + L" Element " + std::to_wstring(e), {centre.x * scale.x, centre.y * scale.y, centre.z * scale.z},
                Vec3{}, *data->GetPartBoundingBox(p), Vec3{}, Vec3{1.0f, 1.0f, 1.0f}, Vec3{});
            if (element)
                element->UpdateTransform(instance->GetPosition(), *instance->GetDirection(), *instance->GetUp(),
                                         *instance->GetScale(), 1, 1);
        }
    }
    // Comes after the elements are placed and transformed. Render measures its level distance from
    // the centre of this box, and Queue tests the box against the water.
    instance->UpdateBoundingBox();
    instance->ComputeCentre();
    return instance;
}

// Returns 1 whether or not the instance was found; a miss shows only as the error message. The
// pointer is dead after a successful call.
int zeBranch::DeleteInstance(zeIInstance* instance) {
    auto it = std::find(m_Instances.begin(), m_Instances.end(), instance);
    if (it == m_Instances.end()) {
        ShowEngineError(L"Unable to find instance to delete");
        return 1;
    }
    if (zeProceduralGardensCounters* counters = Counters()) --counters->branchInstancesTotal;
    m_Instances.erase(it);
    // An instance waiting to be drawn must not be drawn once it is gone.
    std::erase(m_RenderList, instance);
    // Comes before the delete, so that a later event with this slot finds nothing.
    m_Slots.Forget(instance);
    delete instance;
    return 1;
}

// Adds the draw alone, without the state handlers that Construct registers ahead of it, so the
// states in force are those set up on the given manager.
int zeBranch::RegisterPartEvents(zeIEventManager* manager, std::uint32_t part) {
    if (!manager) return 1;
    for (zeEventMask mask : {ZE_EVENT_RENDER, ZE_EVENT_RENDER_SHADOW_MAP})
        manager->RegisterEvent(mask, zeDelegate::Make<&zeBranch::Render>(this), this, part, kUnlimited, 0.0f, -1, true);
    return 1;
}

int zeBranch::Queue(std::uint32_t slot) {
    zeIInstance* instance = m_Slots.Find(slot);
    if (!instance || m_Groups.empty()) return 1;
    zeICamera* camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    // A draw distance of 0 means no limit. Otherwise the distance runs from the camera to the
    // first bark element, and an instance with no such element is queued untested.
    if (m_DrawDistance != 0.0f && camera) {
        zeIGroup* group = instance->GetGroup(0);
        zeIElement* element = group && group->GetElementCount() > 0 ? group->GetElement(0) : nullptr;
        if (element && m_DrawDistance < Distance(camera->GetPosition(), *element->GetWorldPosition())) return 1;
    }
    m_RenderList.push_back(instance);
    // The passes need arming once per filled queue. Later instances just join the list until Draw
    // clears the flag along with it.
    if (m_Queued == 1) return 1;
    m_Queued = 1;

    IZelta* root = GetZelta();
    zeIEventManager* hub = Manager();
    // The bark group's switches decide for the whole entity; those of the leaf group and the later
    // passes are not consulted here.
    const zeBranchGroup* first = m_Groups[0];
    const auto arm = [&](Pass pass) { Mesh::ActivatePass(root, hub, m_PassEntries[pass]); };
    arm(kRender);
    if (root->IsObjectMapEnabled() && first->GetObjectMap() == 1) arm(kObjectMap);
    if (first->GetShadows() == 1 && Mesh::ShadowsOption()) arm(kShadowMap);
    if (root->IsWaterEffects()) {
        if (first->GetReflection() == 1 && root->IsReflectMeshes() && g_Options.reflectTrees != 0) arm(kReflection);
        if (first->GetRefraction() == 1 && root->IsRefractMeshes() && g_Options.refractTrees != 0 &&
            Mesh::WaterAbove(*instance->GetBoundingBox()))
            arm(kRefraction);
    }
    hub->Dispatch(ZE_EVENT_HOUSEKEEPING);
    return 1;
}

int zeBranch::Draw(std::uint32_t) {
    // Registrations still pending are settled first, so that the dispatch below reaches them.
    if (IsPending()) Dispatch(ZE_EVENT_HOUSEKEEPING);
    {
        // The inner block ends the far-plane scope as soon as the dispatch returns.
        const Mesh::zeFarPlaneScope farPlane(Camera::zeCameraManager::GetInstance()->GetCurrentCamera(), m_DrawDistance);
        Dispatch(ZE_EVENT_RENDER);
    }
    IZelta* root = GetZelta();
    // Reflection and refraction draw the same queue and must leave it for the main pass. The main
    // pass empties it and resets the flag, which lets the next queued instance arm the passes
    // again.
    if (!root->IsReflectionPass() && !root->IsRefractionPass()) {
        m_RenderList.clear();
        m_Queued = 0;
    }
    return 1;
}

// Serves both the shadow-map and the object-map entry. The queue is kept, because the main draw
// still needs it.
int zeBranch::ShadowDraw(std::uint32_t) {
    const Mesh::zeFarPlaneScope farPlane(Camera::zeCameraManager::GetInstance()->GetCurrentCamera(), m_DrawDistance);
    Dispatch(ZE_EVENT_RENDER_SHADOW_MAP);
    return 1;
}

int zeBranch::TrunkStates(std::uint32_t) {
    IZelta* root = GetZelta();
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    const bool objectMap = root->IsObjectMapPass() != 0;
    // Shadow map and reflection are tested before the object map, so they win if more than one
    // pass flag is set.
    if (root->IsShadowMapPass() || root->IsReflectionPass())
        states->SetCullMode(2);
    else
        states->SetCullMode(objectMap ? 1 : 3);
    states->SetZFunc(objectMap ? 7 : 4);
    return 1;
}

int zeBranch::LeafStates(std::uint32_t) {
    IZelta* root = GetZelta();
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    const bool objectMap = root->IsObjectMapPass() != 0;
    // Unlike the trunk, leaves keep mode 3 in the reflection pass and share mode 2 between the
    // shadow map and the object map.
    states->SetCullMode(root->IsShadowMapPass() || objectMap ? 2 : 3);
    // A draw distance of 0, which Queue treats as unlimited, also falls below 10000 and sets the
    // flag to 1.
    states->SetPassFlag(m_DrawDistance < 10000.0f ? 1 : 0);
    states->SetZFunc(objectMap ? 7 : 4);
    return 1;
}

// Picks the last level in an unbroken run whose distance has been reached, then lets the detail
// option make it coarser. The result lies between 0 and 2.
std::int32_t zeBranch::LevelFor(std::uint32_t part, float distance) const {
    constexpr std::int32_t n = 3;
    // Stands before the pass test, so part 1 of this one tree keeps the finest level even in
    // shadow and reflection passes.
    if (m_Name == L"PerimeterTree" && part == 1) return 0;
    IZelta* root = GetZelta();
    // These secondary passes take the coarsest level, 2, whatever the distance or the detail
    // option.
    if (root->IsShadowMapPass() || root->IsPreviewPass() || root->IsReflectionPass() || root->IsRefractionPass())
        return n - 1;
    const zeBranchGroup* group = GetGroup(static_cast<std::int32_t>(part));
    std::int32_t level = 0;
    for (std::int32_t k = 1; k < n; ++k) {
        const zeIVegetationMeshData* data = group ? group->GetLevel(k) : nullptr;
        // With level distances 0, 200 and 400, an instance at 250 passes the test for level 1 and
        // stops at level 2, so it gets level 1. A missing level also ends the search, and the
        // levels beyond it are not tried.
        if (!data || !(data->GetLevelDistance() <= distance)) break;
        level = k;
    }
    // The option sets a floor on the level: treeDetail 2 gives 0 and leaves the choice alone,
    // while 1 and 0 both give 1, so even a near tree skips the finest level.
    return std::max(level, std::min(2 - g_Options.treeDetail, 1));
}

// Draws the batch, then moves its range past what was drawn: after 100 triangles and 80 vertices
// startIndex grows by 300 and minIndex by 80. With wrap set both return to 0. The element count is
// left as it is, because Render uses it to tell where in the buffers it stands.
void zeBranch::Flush(zeIVegetationMeshData* level, bool wrap) {
    if (zeProceduralGardensCounters* counters = Counters()) {
        counters->trianglesRendered += m_Batch.primitives;
        ++counters->renderCalls;
    }
    (void)level;
    DrawBatch();
    if (wrap) {
        m_Batch.startIndex = m_Batch.minIndex = 0;
    } else {
        m_Batch.startIndex += m_Batch.primitives * 3;
        m_Batch.minIndex += m_Batch.vertices;
    }
    // Cleared last, since the counters, the draw and the advance above all read these values.
    m_Batch.matrices = m_Batch.vertices = m_Batch.primitives = 0;
}

int zeBranch::Render(std::uint32_t part) {
    zeBranchGroup* group = GetGroup(static_cast<std::int32_t>(part));
    if (!group) return 1;
    // Hiding the trunk hides the bark's later passes too; the leaf group alone is exempt.
    if (static_cast<std::int32_t>(part) != m_LeafGroup && m_Settings && m_Settings->hideTrunk != 0) return 1;
    zeICamera* camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    const Vec3 eye = camera ? camera->GetPosition() : Vec3{};
    for (auto& list : m_Levels) list.clear();
    for (zeIInstance* instance : m_RenderList) {
        if (!instance->GetVisible()) continue;
        const BoundingBox& box = *instance->GetBoundingBox();
        const Vec3 centre = (box.min + box.max) * 0.5f;
        const std::int32_t level = LevelFor(part, Distance(eye, centre));
        if (level >= 0 && level <= 3) m_Levels[static_cast<std::size_t>(level)].push_back(instance);
    }
    const bool objectMap = GetZelta()->IsObjectMapPass() != 0;
    zeProceduralGardensCounters* counters = Counters();
    for (std::int32_t level = 0; level < 4; ++level) {
        const auto& list = m_Levels[static_cast<std::size_t>(level)];
        zeIVegetationMeshData* data = group->GetLevel(level);
        if (list.empty() || !data) continue;
        // Wind and the level's own Render run once per level that has instances, ahead of the
        // draws of those instances.
        data->UpdateWindForFrame(GetZelta()->GetFrameCount());
        data->Render(0);
        // At least 1, so that the modulo for the part index cannot divide by zero. The limit is
        // the number of elements the buffers hold, for example 4 copies of 3 parts make 12; it is
        // a divisor below, so the copy count must be at least 1.
        const std::int32_t parts = std::max(1, data->GetPartCount());
        const std::int32_t limit = data->GetCopyCount() * parts;
        for (zeIInstance* instance : list) {
            if (counters) {
                ++counters->branchesRendered;
                ++counters->instancesRendered;
            }
            // Starts every instance at the beginning of the buffers with no matrices, so a draw
            // call never mixes elements of two instances.
            m_Batch = {};
            zeIGroup* elements = instance->GetGroup(static_cast<int>(part));
            for (int e = 0; elements && e < elements->GetElementCount(); ++e) {
                zeIElement* element = elements->GetElement(e);
                if (!element->GetVisible()) continue;
                // This height marks an element as absent. When the mesh has several parts the
                // first such element ends the instance; with a single part it is passed over and
                // the rest are still tried.
                if (element->GetPosition().y == kAbsentY) {
                    if (data->GetPartCount() >= 2) break;
                    continue;
                }
                const Mat4 m = Transposed(objectMap ? *element->GetFlattenedMatrix() : *element->GetWorldMatrix());
                // Each matrix fills four entries. The flush at 14 matrices keeps the highest index
                // at 4 * 13 + 3 = 55, inside the array of 60.
                for (int r = 0; r < 4; ++r)
                    m_InstanceConstants[static_cast<std::size_t>(4 * m_Batch.matrices + r)] = {m.m[r][0], m.m[r][1],
                                                                                               m.m[r][2], m.m[r][3]};
                ++m_Batch.matrices;
                ++m_Batch.elements;
                const std::int32_t p = (m_Batch.elements - 1) % parts;
                m_Batch.vertices += data->GetPartVertexCount(p);
                m_Batch.primitives += data->GetPartTriangleCount(p);
                // The buffers hold `limit` elements' geometry: the walk starts again from the first
                // part after the last, however many draws that took.
                const bool lastPart = m_Batch.elements % limit == 0;
                // With a limit of 20, element 14 flushes a full batch and the range moves on;
                // element 20 flushes the other 6 and wraps, so element 21 starts at index 0 again.
                if (m_Batch.matrices == kBatchSize || lastPart) Flush(data, lastPart);
            }
            // Draws what is left when the instance ends between two flushes; without it the batch
            // reset for the next instance would drop these elements.
            if (m_Batch.matrices != 0) Flush(data, m_Batch.elements % limit == 0);
        }
    }
    return 1;
}

}  // namespace Zelta::ProceduralGardens
