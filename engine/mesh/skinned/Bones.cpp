/*
 * Runs a skinned mesh from descriptor to draw calls. Construct makes one group per part, with its
 * material, level data and handlers, and creates the pass entries on the mesh manager. Instances
 * carry a slot number in their events; when updated or visible they join a queue, and the first to
 * join activates the pass entries. The update pass then poses the bone rigs in AnimateGroup, and
 * the render passes send the posed matrices out in batches from DrawGroup. Both walk the elements
 * in the same way and share m_Batch, so their rules for levels and parts must stay alike.
 */
#include "engine/mesh/skinned/Bones.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventEntry.h"
#include "engine/core/Group.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/Zelta.h"
#include "engine/material/Material.h"
#include "engine/mesh/MeshPassConstants.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Shader.h"
#include "engine/mesh/skinned/BonesElement.h"
#include "engine/mesh/skinned/BonesGroup.h"
#include "engine/mesh/skinned/BonesMeshData.h"
#include "engine/mesh/skinned/DescBones.h"
#include "engine/mesh/FarPlaneScope.h"
#include "engine/mesh/MeshBuild.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/MeshPassOptions.h"
#include "engine/mesh/MeshTeardown.h"
#include "engine/project/MeshDesc.h"

namespace Zelta::Mesh {
namespace {

constexpr float kUnlimited = -1.0f;

zeMeshManager* Manager() { return zeMeshManager::GetInstance(); }

// Null when the manager keeps no statistics, so callers test it before counting.
zeMeshStatisticsBlock* Counters() {
    zeMeshManager::zeMeshStatistics* statistics = Manager()->GetStatistics();
    return statistics ? &statistics->m_Bones : nullptr;
}

using MeshBuild::Distance;

using MeshBuild::Transposed;

// The cast also turns a missing level into null, which callers have to check.
zeIBonesMeshData* Level(zeBonesMeshGroup* group, std::int32_t index) {
    return dynamic_cast<zeIBonesMeshData*>(group->GetLevelMeshData(index));
}

// Without a current camera, distances are measured from the origin.
Vec3 Eye() {
    zeICamera* camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    return camera ? camera->GetPosition() : Vec3{};
}

// An element counts as absent when its height is exactly kAbsentY, so that value must be stored
// unchanged for the comparison to hold.
bool Skipped(zeIElement* element) { return !element->GetVisible() || element->GetPosition().y == zeBones::kAbsentY; }

}  // namespace

// Takes just the name; groups and pass entries are made by Construct, and AddInstance refuses to
// work until that has succeeded.
zeBones::zeBones(const zeIParameters* descriptor) {
    if (!descriptor) {
        ShowEngineError(L"Bones constructor error");
        return;
    }
    m_Name = descriptor->GetName();
}

// Registers a group's handlers in the order shadow shaders, material, group states, state
// application and drawing. The order has to stay so, because the draw relies on what the earlier
// handlers set.
void zeBones::Construct(const zeIParameters* parameters) {
    const auto* descriptor = dynamic_cast<const zeDescMeshParts*>(parameters);
    if (!descriptor) return;
    zeIMaterialManager* materials = GetMaterialManager();
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    zeIProcess* statesProcess = dynamic_cast<zeIProcess*>(states);
    for (std::size_t g = 0; g < descriptor->GetPartCount(); ++g) {
        const zeMeshPartDescription& part = descriptor->GetPart(g);
        // The value handed to the group's handlers. It equals the group's index in m_Groups, since
        // an iteration either adds one group or ends the method.
        const auto groupValue = static_cast<std::uint32_t>(g);
        for (const wchar_t* name : {L"Bones Shadow Vertex Shader", L"Shadow Pixel Shader"})
            if (zeIShader* shader = materials->FindShader(name))
                RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, zeDelegate::Make<&zeIShader::Apply>(shader),
                              dynamic_cast<zeIProcess*>(shader), 0, kUnlimited, 0.0f, -1, true);
        zeIMaterial* material = materials->FindMaterial(part.m_Material);
        // Without its material the group, and every later one, is not made; such a mesh is never
        // queued, drawn or given elements.
        if (!material) return;
        if (auto* process = dynamic_cast<zeIProcess*>(material)) process->RegisterEvents(this);

        MeshDesc* desc = part.m_UserData;
        std::vector<zeIMeshData*> levels;
        for (std::size_t j = 0; j < part.m_Levels.size(); ++j) {
            const zeMeshLODDescription& lod = part.m_Levels[j];
            Vec3 position{};
            // Levels beyond the part list start over from its beginning: with two entries, level 3
            // takes entry 1. The test for an empty list also keeps the remainder from dividing by
            // zero.
            if (desc && !desc->m_PartList.empty()) position = desc->m_PartList[j % desc->m_PartList.size()]->m_Offset;
            std::vector<zeMeshDataPartRecord> records;
            // The files of one level share its position, and each becomes one record of the
            // level's mesh data.
            for (const std::wstring& file : lod.m_Files) {
                zeMeshDataPartRecord record;
                record.m_FileName = file;
                record.m_Position = position;
                record.m_ResourceId = -1;
                records.push_back(record);
            }
            levels.push_back(Manager()->CreateBonesMeshData(m_Name + std::to_wstring(j) + L" MD", records, desc,
                                                            lod.m_Distance, 0, nullptr));
        }

        for (zeEventMask mask : {ZE_EVENT_RENDER, ZE_EVENT_RENDER_SHADOW_MAP})
            RegisterEvent(mask, zeDelegate::Make<&zeBones::ApplyGroupStates>(this), this, groupValue, kUnlimited, 0.0f,
                          -1, true);
        for (zeEventMask mask : {ZE_EVENT_RENDER, ZE_EVENT_RENDER_SHADOW_MAP})
            RegisterEvent(mask, zeDelegate::Make<&zeIRenderStateManager::ApplyStates>(states), statesProcess, 0,
                          kUnlimited, 0.0f, -1, true);
        AttachEvents(this, groupValue);

        // Without a mesh description the group casts no shadows and takes no part in reflection or
        // refraction.
        m_Groups.push_back(new zeMeshGroup(material, levels, desc, desc ? desc->m_CastShadows : 0,
                                           desc ? desc->m_CastReflection : 0, desc ? desc->m_RenderRefraction : 0));
    }

    zeIEventManager* hub = Manager();
    const float now = GetZelta()->GetTime();
    // The entries sit at fixed indices that the queueing methods rely on: 0 update, 1 normal, 2
    // shadow map, 3 reflection, 4 refraction. They start inactive and are activated once an
    // instance is queued.
    m_PassEntries[0] = hub->CreateEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeBones::OnUpdatePass>(this), this, 0, 0.0f,
                                        now, -1, false);
    m_PassEntries[1] = hub->CreateEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeBones::OnRenderPass>(this), this, 0, 0.0f,
                                        now, -1, false);
    m_PassEntries[2] = hub->CreateEvent(ZE_EVENT_RENDER_SHADOW_MAP, zeDelegate::Make<&zeBones::OnShadowPass>(this),
                                        this, 0, 0.0f, now, -1, false);
    m_PassEntries[3] = hub->CreateEvent(ZE_EVENT_RENDER_REFLECTION, zeDelegate::Make<&zeBones::OnRenderPass>(this),
                                        this, 0, 0.0f, now, -1, false);
    m_PassEntries[4] = hub->CreateEvent(ZE_EVENT_RENDER_REFRACTION, zeDelegate::Make<&zeBones::OnRenderPass>(this),
                                        this, 0, 0.0f, now, -1, false);
    Dispatch(ZE_EVENT_HOUSEKEEPING);
    // A descriptor without parts leaves the mesh incomplete, so code that runs behind this flag
    // may use m_Groups[0] without a test.
    m_Complete = !m_Groups.empty();
    // Remembered so that SetMaterialByName can find the handlers it has to replace.
    if (m_Complete) m_HandlerMaterial = m_Groups[0]->GetMaterial();
}

zeBones::~zeBones() {
    // Shutdown is dispatched while the groups and instances still exist, and the event entries are
    // released after the teardown.
    Dispatch(ZE_EVENT_SHUTDOWN);
    TearDownMesh(*this, m_PassEntries, m_Groups, m_Instances, &zeMeshManager::DeleteBonesMeshData, zeMeshKind::Bones);
    ReleaseEventEntries();
}

// With duplicate names the earliest added instance wins; AddInstance does not check for them.
zeIInstance* zeBones::FindInstance(const std::wstring& name) {
    for (zeIInstance* instance : m_Instances)
        if (instance->GetName() == name) return instance;
    return nullptr;
}

// Event values are 32 bits wide, too narrow for a 64-bit pointer, so handlers receive a slot
// number and look the instance up again.
std::uint32_t zeBones::SlotOf(zeIInstance* instance) { return m_Slots.Add(instance); }

zeIInstance* zeBones::InstanceOfSlot(std::uint32_t slot) const { return m_Slots.Find(slot); }

// Makes an instance whose groups run parallel to m_Groups, with enough elements to cover the
// parts. Returns null while the mesh is incomplete. The mesh keeps the pointer, and DeleteInstance
// frees it.
zeBonesInstance* zeBones::AddInstance(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                      const Vec3& rotation, std::int32_t elementCount) {
    if (!m_Complete) return nullptr;
    if (zeMeshStatisticsBlock* counters = Counters()) ++counters->instancesTotal;
    MeshDesc* desc = m_Groups[0]->GetMeshDescription();
    // The first group's description decides for the whole instance; without one it starts visible.
    const int visible = (desc && desc->m_Hidden == 1) ? 0 : 1;
    auto* instance = new zeBonesInstance(name, scale, rotation, visible, position);
    m_Instances.push_back(instance);
    const std::uint32_t slot = SlotOf(instance);
    // The instance reports back to the mesh through these handlers, with its slot as the value.
    instance->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeBones::QueueUpdatedInstance>(this), this, slot,
                            kUnlimited, 0.0f, -1, true);
    instance->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeBones::QueueVisibleInstance>(this), this, slot,
                            kUnlimited, 0.0f, -1, true);
    instance->RegisterEvent(ZE_EVENT_PICK, zeDelegate::Make<&zeBones::IntersectRayHandler>(this), this, slot,
                            kUnlimited, 0.0f, -1, true);
    instance->Dispatch(ZE_EVENT_HOUSEKEEPING);

    for (std::size_t i = 0; i < m_Groups.size(); ++i) {
        const std::wstring groupName = name + L" Group " + std::to_wstring(i);
        // The group is created before the part count is tested, so a part without data still takes
        // its place and the later group indices keep matching m_Groups.
        auto* group = dynamic_cast<zeBonesGroup*>(instance->CreateGroup(groupName));
        auto* data = dynamic_cast<zeIBonesMeshData*>(m_Groups[i]->GetMeshData());
        const std::int32_t n = data ? data->GetPartCount() : 0;
        if (!group || n < 1) continue;
        // There are at least as many elements as parts. With 3 parts, a request for 7 gives
        // elements on parts 0, 1, 2, 0, 1, 2, 0, and a request for 1 still gives 3.
        const std::int32_t m = std::max(n, elementCount);
        for (std::int32_t e = 0; e < m; ++e) {
            const std::int32_t q = e % n;
            Vec3 partPosition;
            data->GetPartPosition(&partPosition, q);
            group->CreateElement(groupName + L" Element " + std::to_wstring(e), *data->GetPartCentre(q), Vec3{},
                                 *data->GetPartBoundingBox(q), partPosition, data->GetPartBoneCount(q));
        }
    }
    // As a static mesh's: the box stands where the instance does before anything moves it.
    instance->UpdateTransform();
    instance->ComputeCentre();
    return instance;
}

int zeBones::DeleteInstance(zeIInstance* instance) {
    auto it = std::find(m_Instances.begin(), m_Instances.end(), instance);
    // An instance this mesh does not hold is reported and left alone, and the result is 1 as on
    // success.
    if (it == m_Instances.end()) {
        ShowEngineError(L"Unable to find instance to delete");
        return 1;
    }
    if (zeMeshStatisticsBlock* counters = Counters()) --counters->instancesTotal;
    m_Instances.erase(it);
    // A queued instance must not be animated or drawn once it is gone.
    m_DrawQueue.erase(std::remove(m_DrawQueue.begin(), m_DrawQueue.end(), instance), m_DrawQueue.end());
    m_UpdateQueue.erase(std::remove(m_UpdateQueue.begin(), m_UpdateQueue.end(), instance), m_UpdateQueue.end());
    // The slot is given up before the instance is freed, so the table does not keep a pointer to
    // dead memory.
    m_Slots.Forget(instance);
    delete instance;
    return 1;
}

// The value is the group's index, which AnimateGroup and DrawGroup check against m_Groups before
// use. Drawing is shared by the normal and shadow-map masks.
int zeBones::AttachEvents(zeIEventManager* manager, std::uint32_t group) {
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeBones::AnimateGroup>(this), this, group, kUnlimited,
                           0.0f, -1, true);
    for (zeEventMask mask : {ZE_EVENT_RENDER, ZE_EVENT_RENDER_SHADOW_MAP})
        manager->RegisterEvent(mask, zeDelegate::Make<&zeBones::DrawGroup>(this), this, group, kUnlimited, 0.0f, -1,
                               true);
    return 1;
}

// The lambda lets the shared distance rule ask for a level's data by index; it can hand back null.
std::int32_t zeBones::ChooseLevel(zeMeshGroup* group, float d) {
    return MeshBuild::LevelForDistance(group->GetLevelCount(), d, [group](std::int32_t i) { return Level(group, i); });
}

// Adds the instance to the update queue. The first one since the last update pass also starts and
// activates the pass entry; later ones find the flag set and just join.
int zeBones::QueueUpdatedInstance(std::uint32_t slot) {
    zeIInstance* instance = InstanceOfSlot(slot);
    if (!instance || !m_Complete) return 1;
    m_UpdateQueue.push_back(instance);
    if (m_UpdateQueued == 1) return 1;
    m_UpdateQueued = 1;
    zeIEventManager* hub = Manager();
    m_PassEntries[0]->SetStartTime(GetZelta()->GetTime());
    hub->ActivateEvent(m_PassEntries[0]);
    hub->Dispatch(ZE_EVENT_HOUSEKEEPING);
    return 1;
}

int zeBones::OnUpdatePass(std::uint32_t) {
    // This dispatch reaches AnimateGroup for the groups in turn. The queue is cleared afterwards
    // because each of them has to see it whole, and resetting the flag lets the next instance
    // activate the pass again.
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    m_UpdateQueue.clear();
    m_UpdateQueued = 0;
    return 1;
}

// Poses the rigs of the queued instances for one group, at the level of detail their distance
// calls for, so that DrawGroup finds the bone matrices ready.
int zeBones::AnimateGroup(std::uint32_t g) {
    if (g >= m_Groups.size()) return 1;
    zeMeshGroup* group = m_Groups[g];
    const std::int32_t n = group->GetLevelCount();
    if (n < 1) return 1;
    const Vec3 eye = Eye();
    // A single level needs no distance test; otherwise -1 is a placeholder until the loop chooses
    // one for the instance.
    std::int32_t current = n == 1 ? 0 : -1;
    for (zeIInstance* instance : m_UpdateQueue) {
        if (!instance->GetVisible()) continue;
        if (n > 1) current = ChooseLevel(group, Distance(eye, sys::math::BoxCentre(*instance->GetBoundingBox())));
        auto* level = dynamic_cast<zeBonesMeshData*>(Level(group, current));
        // A level without data, or one whose files did not load, has nothing to animate.
        if (!level || level->IsValid() == 0 || !HasTriangles(*level)) continue;
        auto* elements = dynamic_cast<zeBonesGroup*>(instance->GetGroup(static_cast<int>(g)));
        if (!elements) continue;
        // At least 1, because the count is used as a divisor below.
        const std::int32_t parts = std::max(1, level->GetPartCount());
        // Counting restarts with the instance so that its first element belongs to part 0.
        m_Batch.drawnElements = 0;
        for (int e = 0; e < elements->GetElementCount(); ++e) {
            zeBonesElement* element = elements->GetBonesElement(e);
            if (!element || Skipped(element)) {
                // Parts are assigned by counting drawn elements, so a gap would shift the rest.
                // With 3 parts and element 1 skipped, element 2 would be counted second and get
                // part 1 instead of 2. A level with several parts therefore stops here, while a
                // single part can carry on.
                if (level->GetPartCount() > 1) break;
                continue;
            }
            ++m_Batch.drawnElements;
            // The counter has already been raised, hence the minus one: with 3 parts the first
            // element gives 0 and the fourth gives 0 again.
            const std::int32_t q = (m_Batch.drawnElements - 1) % parts;
            if (zeBonesMeshPart* part = level->GetPart(q)) element->GetRig()->Update(part);
        }
    }
    return 1;
}

int zeBones::QueueVisibleInstance(std::uint32_t slot) {
    zeIInstance* instance = InstanceOfSlot(slot);
    if (!instance || !m_Complete) return 1;
    // A draw distance of 0 means no limit. The distance is taken to the first element of the first
    // group, and an instance beyond it is left out of the queue.
    if (m_DrawDistance != 0.0f && Camera::zeCameraManager::GetInstance()->GetCurrentCamera()) {
        zeIGroup* group = instance->GetGroup(0);
        zeIElement* element = group ? group->GetElement(0) : nullptr;
        if (element && m_DrawDistance < Distance(*element->GetWorldPosition(), Eye())) return 1;
    }
    m_DrawQueue.push_back(instance);
    IZelta* root = GetZelta();
    zeIEventManager* hub = Manager();
    auto activate = [&](zeIEventEntry* entry) { ActivatePass(root, hub, entry); };
    if (m_Queued == 1) {
        // The other passes depend on the first group and on global options, so the first instance
        // has settled them. Refraction also depends on the instance's own box, so a later instance
        // can still bring it in.
        JoinRefractionLater(m_Refracting, JoinsRefraction(*instance), root, hub, m_PassEntries[4]);
        return 1;
    }
    m_Queued = 1;

    zeMeshGroup* first = m_Groups[0];
    zeIMaterial* material = first->GetMaterial();
    // The normal entry's mask is taken from the first group's material whenever a new queue
    // begins.
    m_PassEntries[1]->SetMask(NormalPassMask(material));

    activate(m_PassEntries[1]);
    if (first->GetShadows() == 1 && ShadowsOption()) activate(m_PassEntries[2]);
    // Reflection needs the water effects, the group's own flag, the mesh setting and the scenery
    // option together.
    if (root->IsWaterEffects() && first->GetReflection() == 1 && root->IsReflectMeshes() && ReflectSceneryOption())
        activate(m_PassEntries[3]);
    m_Refracting = JoinsRefraction(*instance);
    if (m_Refracting) activate(m_PassEntries[4]);
    hub->Dispatch(ZE_EVENT_HOUSEKEEPING);
    return 1;
}

// The box test against the water stands last, so it is skipped when a setting already rules
// refraction out.
bool zeBones::JoinsRefraction(zeIInstance& instance) const {
    IZelta* root = GetZelta();
    return root->IsWaterEffects() && m_Groups[0]->GetRefraction() == 1 && root->IsRefractMeshes() &&
           RefractSceneryOption() && WaterAbove(*instance.GetBoundingBox());
}

// Serves the normal, reflection and refraction entries alike, telling them apart by the root's
// pass flags.
int zeBones::OnRenderPass(std::uint32_t) {
    if (IsPending()) Dispatch(ZE_EVENT_HOUSEKEEPING);
    // A named local, so that it lasts through the dispatch below and ends with the method.
    const zeFarPlaneScope farPlane(Camera::zeCameraManager::GetInstance()->GetCurrentCamera(), m_DrawDistance);
    Dispatch(ZE_EVENT_RENDER);
    IZelta* root = GetZelta();
    // The normal pass is the one that empties the queue. Reflection and refraction leave it in
    // place so that the passes after them can draw the same instances.
    if (!root->IsReflectionPass() && !root->IsRefractionPass()) {
        m_DrawQueue.clear();
        m_Queued = 0;
        m_Refracting = false;
    }
    return 1;
}

// Leaves the queue untouched, since the normal pass still has to draw it.
int zeBones::OnShadowPass(std::uint32_t) {
    const zeFarPlaneScope farPlane(Camera::zeCameraManager::GetInstance()->GetCurrentCamera(), m_DrawDistance);
    Dispatch(ZE_EVENT_RENDER_SHADOW_MAP);
    return 1;
}

int zeBones::ApplyGroupStates(std::uint32_t) {
    IZelta* root = GetZelta();
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    // Shadow-map, reflection and refraction passes take the other cull mode from the normal pass.
    const bool mirrored = root->IsShadowMapPass() || root->IsReflectionPass() || root->IsRefractionPass();
    states->SetCullMode(mirrored ? 2 : 3);
    states->SetPassFlag(m_DrawDistance < 10000.0f ? 1 : 0);
    states->SetZFunc(4);
    return 1;
}

// Draw reads the batch, so the range is advanced and the palette emptied after it. With wrap set,
// the range goes back to the first copy.
void zeBones::FlushBatch(zeIBonesMeshData* level, bool wrap) {
    m_Batch.CountCall(Counters());
    Draw(level);
    m_Batch.Advance(wrap);
    m_Batch.paletteCount = 0;
}

// Draws the queued instances for one group. A batch does not span two instances: it is restarted
// for an instance and flushed at its end.
int zeBones::DrawGroup(std::uint32_t g) {
    if (g >= m_Groups.size()) return 1;
    zeMeshGroup* group = m_Groups[g];
    const std::int32_t n = group->GetLevelCount();
    if (n < 1) return 1;
    const Vec3 eye = Eye();
    zeMeshStatisticsBlock* counters = Counters();
    std::int32_t current = -1;
    // Prepares a level and counts it. Levels from 3 upwards share the last counter, so level 5 is
    // counted at index 3.
    auto makeCurrent = [&](std::int32_t k) {
        if (zeIBonesMeshData* data = Level(group, k)) data->Prepare(0);
        if (counters) ++counters->lodCount[std::min(k, 3)];
        current = k;
    };
    // A lone level is prepared once, before the loop, and serves every instance.
    if (n == 1) makeCurrent(0);

    for (zeIInstance* instance : m_DrawQueue) {
        if (!instance->GetVisible()) continue;
        if (n > 1) {
            const std::int32_t k = ChooseLevel(group, Distance(eye, sys::math::BoxCentre(*instance->GetBoundingBox())));
            // Neighbours in the queue that use the same level share one preparation.
            if (k != current) makeCurrent(k);
        }
        zeIBonesMeshData* level = Level(group, current);
        // A level without data, or one whose files did not load, draws nothing; instances that take
        // another level still draw.
        if (!level || level->IsValid() == 0 || !HasTriangles(*level)) continue;
        if (counters) {
            ++counters->rendered;
            ++counters->instancesRendered;
        }
        m_Batch.Restart();
        m_Batch.paletteCount = 0;

        auto* elements = dynamic_cast<zeBonesGroup*>(instance->GetGroup(static_cast<int>(g)));
        if (!elements) continue;
        const std::int32_t parts = std::max(1, level->GetPartCount());
        for (int e = 0; e < elements->GetElementCount(); ++e) {
            zeBonesElement* element = elements->GetBonesElement(e);
            if (!element || Skipped(element)) {
                if (level->GetPartCount() > 1) break;
                continue;
            }
            const auto b = static_cast<std::size_t>(m_Batch.count);
            m_Batch.matrices[b] = Transposed(*element->GetWorldMatrix());
            // The order is A, B, D, C, so the last two do not follow the alphabet; sorting them
            // would swap two values.
            m_Batch.values[b] = {element->GetParameterA(), element->GetParameterB(), element->GetParameterD(),
                                 element->GetParameterC()};
            // Every element maps its bones through part 0's palette.
            const zeBonesRig* rig = element->GetRig();
            // The palette grows across the elements of a batch, so a second element's matrices
            // follow those of the first. Once kPaletteSize is reached, further bones are left out.
            // An entry of -1, or a bone without a matrix, takes up no place.
            for (int p = 0; p < rig->GetBoneCount() && m_Batch.paletteCount < kPaletteSize; ++p) {
                const std::int32_t bone = level->GetPaletteBone(0, p);
                const Mat4* matrix = bone == -1 ? nullptr : rig->GetBone(bone);
                if (matrix) m_Batch.palette[static_cast<std::size_t>(m_Batch.paletteCount++)] = Transposed(*matrix);
            }
            ++m_Batch.count;
            ++m_Batch.drawnElements;
            const std::int32_t q = (m_Batch.drawnElements - 1) % parts;
            // The sums make up the vertex and triangle range of the next draw call, so they must
            // follow the same part choice as AnimateGroup.
            m_Batch.vertices += level->GetPartVertexCount(q);
            m_Batch.triangles += level->GetPartTriangleCount(q);
            // Each call draws the element's part from the first copy (whose world slot is 0), so
            // the range returns to the start after the last part.
            if (m_Batch.count == kBatchSize) FlushBatch(level, m_Batch.drawnElements % parts == 0);
        }
        // Sends what is left of an instance's last batch. No wrap is needed, as the next instance
        // restarts the batch.
        if (m_Batch.count != 0) FlushBatch(level, false);
    }
    return 1;
}

// Replaces the material handlers of the first group without disturbing the order of the others. An
// unknown name, or a mesh without groups, changes nothing and still returns 1.
int zeBones::SetMaterialByName(const std::wstring& name) {
    zeIMaterial* material = GetMaterialManager()->FindMaterial(name);
    auto* concrete = dynamic_cast<Material::zeMaterial*>(material);
    if (!concrete || m_Groups.empty()) return 1;
    // The first group's material handlers: found by their process rather than by a fixed slot,
    // which would shift when a shadow shader is missing.
    auto* oldProcess = dynamic_cast<zeIProcess*>(m_HandlerMaterial);
    const auto& active = GetActiveEntries();
    // Used when no old handler is found: Construct registers up to two shadow shader handlers
    // ahead of the first material, which puts the material at index 2.
    std::int32_t position = 2;
    std::vector<zeIEventEntry*> old;
    for (std::size_t i = 0; i < active.size() && old.size() < 2; ++i)
        if (active[i]->GetProcess() == oldProcess) {
            if (old.empty()) position = static_cast<std::int32_t>(i);
            old.push_back(active[i]);
        }
    // The entries were collected first, so the walk above does not depend on what unregistering
    // does to the active list.
    for (zeIEventEntry* entry : old) UnregisterEvent(entry, 1);
    auto* process = dynamic_cast<zeIProcess*>(material);
    // The new handlers take the place of the old, ahead of the state and draw handlers: if the
    // first old one stood at 2, they go to 2 and 3.
    RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Material::zeMaterial::OnRender>(concrete), process, 0, kUnlimited,
                  0.0f, position, true);
    RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, zeDelegate::Make<&Material::zeMaterial::OnShadowMap>(concrete), process,
                  0, kUnlimited, 0.0f, position + 1, true);
    Dispatch(ZE_EVENT_HOUSEKEEPING);
    // Kept so that the next change finds the handlers just registered.
    m_HandlerMaterial = material;
    return 1;
}

}  // namespace Zelta::Mesh
