/*
 * Builds the parts of a static mesh and draws its visible instances in batches. Construct makes
 * one group per part, subscribes the per-part work on the mesh's own hub and creates five pass
 * entries on the mesh manager's hub. An instance's render event puts it in m_DrawQueue and
 * activates the passes the mesh joins; each pass then dispatches on the mesh's hub, where
 * ApplyPartStates sets the states and UpdateLOD picks levels, fills m_Batch and calls Draw.
 * Picking takes its own path from the instance's pick event to IntersectRay.
 */
#include "engine/mesh/static/StaticMesh.h"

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
#include "engine/core/ShaderRegisters.h"
#include "engine/core/Zelta.h"
#include "engine/light/LightManager.h"
#include "engine/light/LightMap.h"
#include "engine/material/Material.h"
#include "engine/mesh/MaterialEntries.h"
#include "engine/mesh/MeshPassConstants.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Shader.h"
#include "engine/mesh/static/DescStaticMesh.h"
#include "engine/mesh/FarPlaneScope.h"
#include "engine/mesh/MeshBuild.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/MeshPassOptions.h"
#include "engine/mesh/MeshPicking.h"
#include "engine/mesh/MeshTeardown.h"
#include "engine/mesh/static/StaticMeshData.h"
#include "engine/project/MeshDesc.h"

namespace Zelta::Mesh {
namespace {

constexpr float kUnlimited = -1.0f;

zeMeshManager* Manager() { return zeMeshManager::GetInstance(); }

// Null when the manager keeps no statistics, so callers test the result before counting.
zeMeshStatisticsBlock* Counters() {
    zeMeshManager::zeMeshStatistics* statistics = Manager()->GetStatistics();
    return statistics ? &statistics->m_StaticMeshes : nullptr;
}

using MeshBuild::Distance;

using MeshBuild::Transposed;

// The index must be valid. The result is null for an empty level or one that is not static mesh
// data, and callers check for that.
zeIStaticMeshData* Level(zeStaticMeshGroup* group, std::int32_t index) {
    return dynamic_cast<zeIStaticMeshData*>(group->GetLevelMeshData(index));
}

}  // namespace

// Takes over the name only; groups, subscriptions and pass entries are made by Construct.
zeStaticMesh::zeStaticMesh(const zeIParameters* descriptor) {
    if (!descriptor) {
        ShowEngineError(L"StaticMesh constructor error");
        return;
    }
    m_Name = descriptor->GetName();
}

// A record of another type leaves the mesh without groups. The material manager, the render state
// manager and the engine root are used unchecked, so they must exist before this runs.
void zeStaticMesh::Construct(const zeIParameters* parameters) {
    const auto* descriptor = dynamic_cast<const zeDescMeshParts*>(parameters);
    if (!descriptor) return;
    zeIMaterialManager* materials = GetMaterialManager();
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    zeIProcess* statesProcess = dynamic_cast<zeIProcess*>(states);
    for (std::size_t p = 0; p < descriptor->GetPartCount(); ++p) {
        const zeMeshPartDescription& part = descriptor->GetPart(p);
        const auto partValue = static_cast<std::uint32_t>(p);
        for (const wchar_t* name : {L"Static Shadow Vertex Shader", L"Shadow Pixel Shader"})
            if (zeIShader* shader = materials->FindShader(name))
                RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, zeDelegate::Make<&zeIShader::Apply>(shader),
                              dynamic_cast<zeIProcess*>(shader), 0, kUnlimited, 0.0f, -1, true);
        zeIMaterial* material = materials->FindMaterial(part.m_Material);
        // Without its material the part, and every later one, is not made; such a mesh is never
        // queued, drawn or given elements.
        if (!material) return;
        if (auto* process = dynamic_cast<zeIProcess*>(material)) process->RegisterEvents(this);

        std::vector<zeIMeshData*> levels;
        for (std::size_t j = 0; j < part.m_Levels.size(); ++j) {
            const zeMeshLODDescription& lod = part.m_Levels[j];
            std::vector<zeMeshDataPartRecord> records;
            for (std::size_t k = 0; k < lod.m_Files.size(); ++k) {
                zeMeshDataPartRecord record;
                record.m_FileName = lod.m_Files[k];
                if (part.m_UserData && !part.m_UserData->m_PartList.empty()) {
                    // Placements repeat when there are more files than entries: with 2 placements,
                    // files 0 to 4 take 0, 1, 0, 1, 0. Without a placement list the record keeps
                    // its defaults.
                    const MeshPart& placed = *part.m_UserData->m_PartList[k % part.m_UserData->m_PartList.size()];
                    record.m_Position = placed.m_Offset;
                    record.m_Scale = placed.m_Scale;
                    record.m_Rotation = placed.m_Rotation;
                }
                records.push_back(record);
            }
            // The name joins mesh, part and level, with part 0 left out: for a mesh "Rock", part 0
            // level 0 is "Rock0 MD" and part 2 level 1 is "Rock Part 21 MD". The level number
            // handed over counts from 1, while the list index counts from 0.
            zeIStaticMeshData* data =
                Manager()->CreateStaticMeshData(m_Name + (p == 0 ? L"" : L" Part " + std::to_wstring(p)) +
                                                    std::to_wstring(j) + L" MD",
                                                records, part.m_UserData,
                                                lod.m_Distance, static_cast<std::int32_t>(j) + 1, 0, nullptr);
            levels.push_back(data);
        }

        // The part index travels as the event value. Registration follows the order the work
        // needs: ApplyPartStates chooses the states, ApplyStates puts them into effect, and
        // UpdateLOD, added by AttachEvents, draws with them.
        RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeStaticMesh::ApplyPartStates>(this), this, partValue,
                      kUnlimited, 0.0f, -1, true);
        RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, zeDelegate::Make<&zeStaticMesh::ApplyPartStates>(this), this,
                      partValue, kUnlimited, 0.0f, -1, true);
        for (zeEventMask mask : {ZE_EVENT_RENDER, ZE_EVENT_RENDER_SHADOW_MAP})
            RegisterEvent(mask, zeDelegate::Make<&zeIRenderStateManager::ApplyStates>(states), statesProcess, 0,
                          kUnlimited, 0.0f, -1, true);
        AttachEvents(this, partValue);

        MeshDesc* desc = part.m_UserData;
        const std::int32_t shadows = desc ? desc->m_CastShadows : 0;
        // A first placement whose weight is exactly 1000 turns the normal pass off for the group.
        // Without a description or placements the pass stays on.
        const std::int32_t normalPass =
            (desc && !desc->m_PartList.empty() && desc->m_PartList[0]->m_Weight == 1000.0f) ? 0 : 1;
        m_Groups.push_back(new zeMeshGroup(material, levels, desc, shadows, normalPass));
    }

    zeIEventManager* hub = Manager();
    const float now = GetZelta()->GetTime();
    // The positions in m_PassEntries are fixed, because QueueVisibleInstance addresses them by
    // number: 0 normal, 1 object map, 2 shadow map, 3 reflection, 4 refraction. The two map passes
    // share OnShadowPass, the other three OnRenderPass.
    m_PassEntries[0] = hub->CreateEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeStaticMesh::OnRenderPass>(this), this, 0,
                                        0.0f, now, -1, false);
    m_PassEntries[1] = hub->CreateEvent(ZE_EVENT_RENDER_OBJECT_MAP, zeDelegate::Make<&zeStaticMesh::OnShadowPass>(this),
                                        this, 0, 0.0f, now, -1, false);
    m_PassEntries[2] = hub->CreateEvent(ZE_EVENT_RENDER_SHADOW_MAP, zeDelegate::Make<&zeStaticMesh::OnShadowPass>(this),
                                        this, 0, 0.0f, now, -1, false);
    m_PassEntries[3] = hub->CreateEvent(ZE_EVENT_RENDER_REFLECTION, zeDelegate::Make<&zeStaticMesh::OnRenderPass>(this),
                                        this, 0, 0.0f, now, -1, false);
    m_PassEntries[4] = hub->CreateEvent(ZE_EVENT_RENDER_REFRACTION, zeDelegate::Make<&zeStaticMesh::OnRenderPass>(this),
                                        this, 0, 0.0f, now, -1, false);
    Dispatch(ZE_EVENT_HOUSEKEEPING);
    // Completeness implies at least one group. CreateInstance and QueueVisibleInstance rely on
    // this when they use m_Groups[0] without a check.
    m_Complete = !m_Groups.empty();
}

// Shutdown is dispatched first, while groups and instances still exist for the handlers. The
// mesh's own event entries are released last.
zeStaticMesh::~zeStaticMesh() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    TearDownMesh(*this, m_PassEntries, m_Groups, m_Instances, &zeMeshManager::DeleteStaticMeshData,
                 zeMeshKind::StaticMesh);
    ReleaseEventEntries();
}

// Names are not checked for duplicates on creation; with two alike, the instance created first is
// found.
zeIInstance* zeStaticMesh::FindInstance(const std::wstring& name) {
    for (zeIInstance* instance : m_Instances)
        if (instance->GetName() == name) return instance;
    return nullptr;
}

// Event handlers receive a 32-bit value, so an instance travels as its slot number and is looked
// up again when the event arrives.
std::uint32_t zeStaticMesh::SlotOf(zeIInstance* instance) { return m_Slots.Add(instance); }

zeIInstance* zeStaticMesh::InstanceOfSlot(std::uint32_t slot) const { return m_Slots.Find(slot); }

// The mesh keeps the instance in m_Instances, and DeleteInstance destroys it, so the caller must
// not delete the returned pointer. The result is null while the mesh is incomplete.
zeIInstance* zeStaticMesh::CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                          const Vec3& rotation, std::int32_t elementCount) {
    if (!m_Complete) return nullptr;
    if (zeMeshStatisticsBlock* counters = Counters()) ++counters->instancesTotal;
    MeshDesc* desc = m_Groups[0]->GetMeshDescription();
    // The first group's description decides the initial visibility for the whole instance.
    const int visible = (desc && desc->m_Hidden == 1) ? 0 : 1;
    auto* instance = new zeInstance(name, scale, rotation, visible, position);
    instance->SetOwnerEntity(this);
    m_Instances.push_back(instance);
    const std::uint32_t slot = SlotOf(instance);
    instance->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeStaticMesh::QueueVisibleInstance>(this), this, slot,
                            kUnlimited, 0.0f, -1, true);
    instance->RegisterEvent(ZE_EVENT_PICK, zeDelegate::Make<&zeStaticMesh::IntersectRayHandler>(this), this, slot,
                            kUnlimited, 0.0f, -1, true);
    instance->Dispatch(ZE_EVENT_HOUSEKEEPING);

    for (std::size_t i = 0; i < m_Groups.size(); ++i) {
        const std::wstring groupName = name + L" Group " + std::to_wstring(i);
        zeIGroup* group = instance->CreateGroup(groupName);
        auto* data = dynamic_cast<zeIStaticMeshData*>(m_Groups[i]->GetMeshData());
        const std::int32_t n = data ? data->GetPartCount() : 0;
        // The group has been created before this test, so a part without data still takes its
        // number. UpdateLOD and IntersectRay rely on instance group i belonging to mesh group i.
        if (!group || n < 1) continue;
        // There is at least one element per file, and further ones repeat the files in turn. With
        // 3 files, a count of 5 gives elements of parts 0, 1, 2, 0, 1, and a count of 1 still
        // gives 3 elements.
        const std::int32_t m = std::max(n, elementCount);
        for (std::int32_t e = 0; e < m; ++e) {
            const std::int32_t q = e % n;
            Vec3 partPosition, partScale, partRotation;
            data->GetPartPosition(&partPosition, q);
            data->GetPartScale(&partScale, q);
            data->GetPartRotation(&partRotation, q);
            // The part's rotation, scale and position become the element's pivot.
            group->CreateElement(groupName + L" Element " + std::to_wstring(e), *data->GetPartCentre(q), Vec3{},
                                 *data->GetPartBoundingBox(q), partRotation, partScale, partPosition);
        }
    }
    // The elements take the instance's frame at once, so that its box is where it stands before
    // anything moves it: a quad tree files a new instance by that box.
    instance->UpdateTransform();
    instance->ComputeCentre();
    return instance;
}

// An instance that is not in this mesh's list is reported and left alone; the result is 1 either
// way.
int zeStaticMesh::DeleteInstance(zeIInstance* instance) {
    auto it = std::find(m_Instances.begin(), m_Instances.end(), instance);
    if (it == m_Instances.end()) {
        ShowEngineError(L"Unable to find instance to delete");
        return 1;
    }
    if (zeMeshStatisticsBlock* counters = Counters()) --counters->instancesTotal;
    m_Instances.erase(it);
    // An instance waiting to be drawn must not be drawn once it is gone.
    m_DrawQueue.erase(std::remove(m_DrawQueue.begin(), m_DrawQueue.end(), instance), m_DrawQueue.end());
    // The slot is given up before the object is destroyed, because the render and pick handlers
    // reach instances through it.
    m_Slots.Forget(instance);
    delete instance;
    return 1;
}

// 0 means no limit in QueueVisibleInstance. The value also goes to the far plane scope of each
// pass, and kBackdropDistance marks the mesh as backdrop for the water passes.
int zeStaticMesh::SetDrawDistance(float distance) {
    m_DrawDistance = distance;
    return 1;
}

int zeStaticMesh::AttachEvents(zeIEventManager* manager, std::uint32_t part) {
    for (zeEventMask mask : {ZE_EVENT_RENDER, ZE_EVENT_RENDER_SHADOW_MAP})
        manager->RegisterEvent(mask, zeDelegate::Make<&zeStaticMesh::UpdateLOD>(this), this, part, kUnlimited, 0.0f, -1,
                               true);
    return 1;
}

// Runs once for each render event of an instance. The first instance queued also decides which
// passes the mesh joins; later ones just add themselves to the queue.
int zeStaticMesh::QueueVisibleInstance(std::uint32_t slot) {
    zeIInstance* instance = InstanceOfSlot(slot);
    if (!instance || !m_Complete) return 1;
    zeICamera* camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    if (m_DrawDistance != 0.0f && camera) {
        // The distance is taken to the instance's first element, not to the centre of its box, and
        // rejects the instance as a whole. Without a camera or a first element nothing is
        // rejected.
        zeIGroup* group = instance->GetGroup(0);
        zeIElement* element = group ? group->GetElement(0) : nullptr;
        if (element && m_DrawDistance < Distance(*element->GetWorldPosition(), camera->GetPosition())) return 1;
    }
    IZelta* root = GetZelta();
    // Only the normal and water passes empty the queue: a mesh that joins none of them (a shadow
    // caster without a normal pass) starts each frame afresh, or its queue would grow and its
    // one-shot passes would never be asked for again.
    if (m_Queued == 1 && root->GetFrameCount() != m_QueuedFrame) {
        m_DrawQueue.clear();
        m_Queued = 0;
        m_Refracting = false;
    }
    m_QueuedFrame = root->GetFrameCount();
    m_DrawQueue.push_back(instance);
    zeIEventManager* hub = Manager();
    auto activate = [&](zeIEventEntry* entry) { ActivatePass(root, hub, entry); };
    if (m_Queued == 1) {
        // The other passes depend on the mesh and are settled by the first instance. Refraction
        // also depends on where each instance's box lies relative to the water, so a later one may
        // still bring the pass in.
        JoinRefractionLater(m_Refracting, JoinsRefraction(*instance), root, hub, m_PassEntries[4]);
        return 1;
    }
    m_Queued = 1;

    zeMeshGroup* first = m_Groups[0];
    zeIMaterial* material = first->GetMaterial();
    // The mask is worked out again here, before activation, because SetMaterial may have changed
    // the first group's material since the last time.
    m_PassEntries[0]->SetMask(NormalPassMask(material));

    // The first group's switches speak for all parts of the mesh.
    if (first->GetNormalPass() == 1) activate(m_PassEntries[0]);
    if (root->IsObjectMapEnabled() && first->GetObjectMap() == 1) activate(m_PassEntries[1]);
    if (first->GetShadows() == 1 && ShadowsOption()) activate(m_PassEntries[2]);
    // Scenery drawn out to the backdrop distance is always mirrored.
    if (root->IsWaterEffects() && first->GetReflection() == 1 && root->IsReflectMeshes() &&
        (ReflectSceneryOption() || m_DrawDistance == kBackdropDistance))
        activate(m_PassEntries[3]);
    m_Refracting = JoinsRefraction(*instance);
    if (m_Refracting) activate(m_PassEntries[4]);
    hub->Dispatch(ZE_EVENT_HOUSEKEEPING);
    return 1;
}

bool zeStaticMesh::JoinsRefraction(zeIInstance& instance) const {
    IZelta* root = GetZelta();
    // The backdrop is never seen through the water.
    return root->IsWaterEffects() && m_Groups[0]->GetRefraction() == 1 && root->IsRefractMeshes() &&
           RefractSceneryOption() && m_DrawDistance != kBackdropDistance && WaterAbove(*instance.GetBoundingBox());
}

// The far plane scope is a named local so that it stays alive until the dispatch below is over.
int zeStaticMesh::OnRenderPass(std::uint32_t) {
    if (IsPending()) Dispatch(ZE_EVENT_HOUSEKEEPING);
    const zeFarPlaneScope farPlane(Camera::zeCameraManager::GetInstance()->GetCurrentCamera(), m_DrawDistance);
    Dispatch(ZE_EVENT_RENDER);
    IZelta* root = GetZelta();
    // A water pass leaves the queue in place when the mesh also has a normal pass, which still
    // needs the same instances. Otherwise the queue is emptied and m_Queued returns to 0, so the
    // next visible instance asks for the passes again.
    const bool keep = (root->IsReflectionPass() || root->IsRefractionPass()) && !m_Groups.empty() &&
                      m_Groups[0]->GetNormalPass() == 1;
    if (!keep) {
        m_DrawQueue.clear();
        m_Queued = 0;
        m_Refracting = false;
    }
    return 1;
}

// Serves the shadow map and the object map. The queue is left alone, since the normal pass draws
// from it too.
int zeStaticMesh::OnShadowPass(std::uint32_t) {
    const zeFarPlaneScope farPlane(Camera::zeCameraManager::GetInstance()->GetCurrentCamera(), m_DrawDistance);
    Dispatch(ZE_EVENT_RENDER_SHADOW_MAP);
    return 1;
}

int zeStaticMesh::ApplyPartStates(std::uint32_t) {
    IZelta* root = GetZelta();
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    const bool objectMap = root->IsObjectMapPass() != 0;
    // The shadow map and reflection test comes first, so those passes take mode 2 whatever
    // objectMap says.
    if (root->IsShadowMapPass() || root->IsReflectionPass())
        states->SetCullMode(2);
    else
        states->SetCullMode(objectMap ? 1 : 3);
    states->SetPassFlag(m_DrawDistance < 10000.0f ? 1 : 0);
    states->SetZFunc(objectMap ? 7 : 4);
    return 1;
}

// Fills the batch's light arrays for one instance. Positions are moved into view space, with the
// fade in w; the colour's w carries attenuation.x. Lights beyond the size of the arrays are
// dropped in the order FindLights returned them.
void zeStaticMesh::GatherLights(Light::zeILightMap& lightMap, zeIInstance* instance, const Mat4& view) {
    m_LightsFound.clear();
    lightMap.FindLights(instance, m_LightsFound);
    const std::size_t count = std::min(m_LightsFound.size(), m_Batch.lightPositions.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Light::zeLightEntry& light = *m_LightsFound[i];
        Vec3 position;
        sys::math::Vec3TransformCoord(&position, light.worldPosition, view);
        // A light's five parameters: its fade, its colour and the inverse of its range.
        m_Batch.lightPositions[i] = {position.x, position.y, position.z, light.fade};
        m_Batch.lightColours[i] = {light.colour.x, light.colour.y, light.colour.z, light.attenuation.x};
    }
    m_Batch.lightCount = static_cast<std::int32_t>(count);
}

// The call is counted and drawn before Advance, which moves the batch on from the contents both of
// them need. wrap says that the batch ended at the level's copy limit.
void zeStaticMesh::FlushBatch(zeIStaticMeshData* level, bool wrap) {
    m_Batch.CountCall(Counters());
    Draw(level);
    m_Batch.Advance(wrap);
}

// Draws one part of every queued instance in the current pass. Each instance gets a level, its
// elements are collected into m_Batch, and a full batch is flushed on the way.
int zeStaticMesh::UpdateLOD(std::uint32_t part) {
    if (part >= m_Groups.size()) return 1;
    zeMeshGroup* group = m_Groups[part];
    IZelta* root = GetZelta();
    zeICamera* camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    const Vec3 eye = camera ? camera->GetPosition() : Vec3{};
    zeMeshStatisticsBlock* counters = Counters();
    const std::int32_t n = group->GetLevelCount();
    if (n < 1) return 1;
    // No level has this index, so with several levels the first instance drawn makes its level
    // current.
    std::int32_t current = -1;
    auto makeCurrent = [&](std::int32_t k) {
        if (zeIStaticMeshData* data = Level(group, k)) data->Prepare(0);
        // The counter has four places, so level 3 and all coarser ones are counted together.
        if (counters) ++counters->lodCount[std::min(k, 3)];
        current = k;
    };
    // A single level needs no choice per instance and is prepared once for the whole queue.
    if (n == 1) makeCurrent(0);
    const std::int32_t finest = FinestSceneryLevel();
    const bool coarsest =
        root->IsShadowMapPass() || root->IsPreviewPass() || root->IsReflectionPass() || root->IsRefractionPass();
    const bool objectMap = root->IsObjectMapPass() != 0;
    // The shadow-map, object-map and refraction pictures are drawn without point lights.
    Light::zeILightManager* lightManager = Light::zeLightManager::PeekInstance();
    Light::zeILightMap* lightMap = lightManager ? lightManager->GetLightMap() : nullptr;
    if (root->IsShadowMapPass() || root->IsRefractionPass() || objectMap) lightMap = nullptr;
    const Mat4* view = camera ? camera->GetViewMatrix() : nullptr;

    for (zeIInstance* instance : m_DrawQueue) {
        if (!instance->GetVisible()) continue;
        const BoundingBox box = *instance->GetBoundingBox();
        const Vec3 centre{box.min.x + (box.max.x - box.min.x) * 0.5f, box.min.y + (box.max.y - box.min.y) * 0.5f,
                          box.min.z + (box.max.z - box.min.z) * 0.5f};
        const float d = Distance(eye, centre);
        if (n > 1) {
            std::int32_t k = n - 1;
            if (!coarsest) {
                k = MeshBuild::LevelForDistance(n, d, [group](std::int32_t i) { return Level(group, i); });
                // Index 0 is the finest level, so the setting acts as a lower bound. With 3 levels
                // and a finest setting of 1, a near instance that would take 0 gets 1; a setting
                // of 5 ends at 2.
                k = std::min(std::max(k, finest), n - 1);
            }
            // Prepare runs only when the level changes, so neighbours in the queue with the same
            // level share one call.
            if (k != current) makeCurrent(k);
        }
        zeIStaticMeshData* level = Level(group, current);
        // A level without data, or one whose files did not load, draws nothing; instances that take
        // another level still draw.
        if (!level || level->IsValid() == 0 || !HasTriangles(*level)) continue;

        const Vec4* tint = instance->GetColour();
        // An x of -1 marks an instance without a tint of its own, and the register is not written
        // for it.
        if (tint && tint->x != -1.0f)
            RenderState::zeRenderStateManager::GetInstance()->SetPixelShaderConstant(kRegMaterialColour, tint->x,
                                                                                     tint->y, tint->z, tint->w);
        if (counters) {
            ++counters->rendered;
            ++counters->instancesRendered;
        }
        // The batch starts afresh for each instance because its light arrays belong to that
        // instance alone; two instances do not share a draw.
        m_Batch.Restart();
        m_Batch.lightCount = 0;
        if (lightMap && view) GatherLights(*lightMap, instance, *view);

        zeIGroup* elements = instance->GetGroup(static_cast<int>(part));
        if (!elements) continue;
        const std::int32_t parts = std::max(1, level->GetPartCount());
        // The level's data holds a fixed number of copies of all its parts: 8 copies of 3 parts
        // have room for 24 elements.
        const std::int32_t limit = level->GetCopyCount() * parts;
        for (int e = 0; e < elements->GetElementCount(); ++e) {
            zeIElement* element = elements->GetElement(e);
            // With several parts, the part is derived from how many elements have been drawn.
            // Skipping element 1 of 3 would make element 2 count as part 1, so the loop ends at
            // the first missing one. With one part, elements can be skipped freely.
            if (!element->GetVisible() || element->GetPosition().y == kAbsentY) {
                if (level->GetPartCount() > 1) break;
                continue;
            }
            const auto b = static_cast<std::size_t>(m_Batch.count);
            m_Batch.matrices[b] = Transposed(objectMap ? *element->GetFlattenedMatrix() : *element->GetWorldMatrix());
            // The order is A, B, D, C: the third component holds D and the fourth C.
            m_Batch.values[b] = {element->GetParameterA(), element->GetParameterB(), element->GetParameterD(),
                                 element->GetParameterC()};
            float first = 0, second = 0;
            element->GetPair(first, second);
            m_Batch.pairs[b] = {first, second, 0.0f, 0.0f};
            m_Batch.colours[b] = *element->GetColour();
            ++m_Batch.count;
            ++m_Batch.drawnElements;
            // The count already includes this element, hence the - 1: with 3 parts, the fourth
            // element drawn is part 0 again.
            const std::int32_t q = (m_Batch.drawnElements - 1) % parts;
            m_Batch.vertices += level->GetPartVertexCount(q);
            m_Batch.triangles += level->GetPartTriangleCount(q);
            // Whichever bound is met first ends the batch, the array size kBatchSize or the copies
            // the level holds.
            if (m_Batch.count == kBatchSize || m_Batch.count == limit) FlushBatch(level, m_Batch.count == limit);
        }
        // Elements left over from the last full batch are drawn before the next instance restarts
        // it.
        if (m_Batch.count != 0) FlushBatch(level, false);
    }
    return 1;
}

int zeStaticMesh::IntersectRayHandler(std::uint32_t slot) {
    if (zeIInstance* instance = InstanceOfSlot(slot)) IntersectRay(instance);
    return 1;
}

// Tests the pick ray, or the pick box in box mode, against the instance's triangles and offers the
// result to the picking code. The cheap rejections by switch, visibility and mode come before any
// geometry is touched.
int zeStaticMesh::IntersectRay(zeIInstance* instance) {
    if (!instance || !Manager()->GetStaticMeshPicking()) return 1;
    IZelta* root = GetZelta();
    const zePickRay* ray = root->GetPickRay();
    BoundingBox pickBox{};
    const bool boxMode = root->IsPickBoxUsed() == 1;
    if (boxMode) root->GetPickBox(pickBox);
    if (!instance->GetVisible()) return 1;
    // Pick mode 3 accepts instances of every mode; any other value must equal the instance's own.
    if (root->GetPickMode() != 3 && root->GetPickMode() != instance->GetMode()) return 1;
    zeMeshStatisticsBlock* counters = Counters();
    if (counters) ++counters->raysCollided;

    const zeMeshPickQuery query = zeMeshPicking::MakeQuery(ray->start, ray->end, boxMode ? &pickBox : nullptr);
    // best and hit are shared by all groups and elements, so each test starts from the result of
    // the earlier ones.
    float best = zeMeshPicking::StartingBest(query);
    zeMeshPickHit hit;
    // The smaller count keeps g valid for both the instance's groups and m_Groups.
    const int groupCount = std::min(instance->GetGroupCount(), GetMeshGroupCount());
    for (int g = 0; g < groupCount; ++g) {
        zeMeshGroup* group = m_Groups[static_cast<std::size_t>(g)];
        if (group->GetPickable() == 0 || group->GetLevelCount() < 1) continue;
        // Picking uses the second coarsest level, which saves triangle tests: of 4 levels it takes
        // index 2, of 2 levels index 0. A single level gives -1, raised to 0.
        zeIStaticMeshData* data = Level(group, std::max(group->GetLevelCount() - 2, 0));
        zeIGroup* elements = instance->GetGroup(g);
        if (!data || !elements || data->GetPartCount() < 1) continue;
        for (int e = 0; e < elements->GetElementCount(); ++e) {
            zeIElement* element = elements->GetElement(e);
            const float y = element->GetPosition().y;
            if (!element->GetVisible() || y == kAbsentY || y == -10000.0f) continue;
            // Elements were created from the parts in turn, so the same remainder finds the part
            // again.
            const std::int32_t p = e % data->GetPartCount();
            const std::int32_t tested = zeMeshPicking::TestTriangles(
                query, *element->GetWorldMatrix(), data->GetPartVertices(p), data->GetPartVertexCount(p),
                data->GetPartIndices(p), data->GetPartTriangleCount(p), {element, p, g}, best, hit);
            if (counters && !boxMode) counters->rayTriangleTests += tested;
        }
    }
    return zeMeshPicking::Offer(hit, this, instance);
}

// Replaces the material of the first group only; other parts keep theirs. The event entries are
// swapped first, since that step needs the old material, which the group gives up on the next
// line.
int zeStaticMesh::SetMaterial(zeIMaterial* material, std::uint8_t replace) {
    // A name that finds no material leaves the mesh as it is.
    if (!material || m_Groups.empty()) return 1;
    SwapMaterialEntries(*this, m_Groups[0]->GetMaterial(), material, replace != 0, 2);
    m_Groups[0]->SetMaterial(material);
    return 1;
}

int zeStaticMesh::SetMaterialByName(const std::wstring& name) {
    return SetMaterial(GetMaterialManager()->FindMaterial(name), 1);
}

}  // namespace Zelta::Mesh
