/*
 * Draws, picks and rebuilds lofts: swept strands grouped by material, with placed instances whose
 * element groups run parallel to the mesh groups. A visible instance goes through
 * QueueVisibleInstance into a queue, and the first one queued also activates the passes this loft
 * takes part in. Each pass callback then dispatches its event, which runs UpdateLOD once per
 * attached mesh group; that picks a detail level and gathers element matrices into batches for
 * Flush. The queue is shared by the shadow, reflection, refraction and normal passes and is
 * emptied only after the normal one. Instance bookkeeping is left to PartInstances.
 */
#include "engine/mesh/loft/Loft.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Delegate.h"
#include "engine/core/Element.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventEntry.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/PickRay.h"
#include "engine/core/PickResult.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/Zelta.h"
#include "engine/material/Material.h"
#include "engine/mesh/loft/DescLoft.h"
#include "engine/mesh/FarPlaneScope.h"
#include "engine/mesh/loft/LoftGeometry.h"
#include "engine/mesh/loft/LoftMeshDataPlatform.h"
#include "engine/mesh/MeshBuild.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/MeshPassConstants.h"
#include "engine/mesh/MeshPassOptions.h"
#include "engine/mesh/MeshPicking.h"
#include "engine/mesh/PartInstances.h"

namespace Zelta::Mesh {

namespace {

// An element placed here is absent for drawing (and, with the second value, for picking).
constexpr float kAbsentY = -100000.0f;
// Only IntersectRay tests this height; UpdateLOD still draws an element parked here. Both heights
// are compared for exact equality, so an element must be given precisely this value.
constexpr float kParkedY = -10000.0f;

// May return null when there is no mesh manager, so counting code tests the result first.
zeMeshStatisticsBlock* Statistics() {
    zeMeshManager* manager = zeMeshManager::PeekInstance();
    return manager ? manager->GetStatisticsBlock(zeMeshKind::Loft) : nullptr;
}

zeICamera* CurrentCamera() { return Camera::zeCameraManager::GetInstance()->GetCurrentCamera(); }

using MeshBuild::Transposed;

}  // namespace

zeIMeshData* zeLoft::zeMeshGroup::GetMeshData() { return m_MeshData; }

// The shares in keepAlive are copied, so whatever the strands refer to lives on after the
// descriptor is gone. A null descriptor reports an error and leaves the loft without a name.
zeLoft::zeLoft(const zeDescLoft* descriptor) {
    if (!descriptor) {
        ShowEngineError(L"Loft constructor error");
        return;
    }
    zeProcess::m_Name = descriptor->name;
    m_KeepAlive = descriptor->keepAlive;
}

// Shutdown is dispatched first, while groups and instances still exist for its handlers. Members
// are destroyed after this body, so the shares in m_KeepAlive outlast the release of the mesh
// data.
zeLoft::~zeLoft() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    PartInstances::ReleaseGroups(m_PassEntries, m_Groups, &zeMeshGroup::GetLoftMeshData,
                                 &zeMeshManager::DeleteLoftMeshData, GetWorldName());
    PartInstances::DeleteAll(m_Instances, m_Bindings, Statistics());
}

zeIInstance* zeLoft::FindInstance(const std::wstring& name) { return PartInstances::Find(m_Instances, name); }

zeIInstance* zeLoft::GetInstance(std::int32_t index) { return PartInstances::At(m_Instances, index); }

// The index must lie between 0 and the group count minus one; unlike the result of GetGroup, this
// one is not meant to be tested for null.
zeIMeshGroup* zeLoft::GetMeshGroup(std::int32_t index) { return m_Groups[static_cast<std::size_t>(index)].get(); }

zeLoft::zeMeshGroup* zeLoft::GetGroup(std::int32_t ordinal) const { return PartInstances::GroupAt(m_Groups, ordinal); }

// The instance gets its elements per mesh group, and drawing and picking later use the same
// ordinal for both. Groups must therefore not be reordered while instances exist.
zeIInstance* zeLoft::CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                    const Vec3& rotation, std::int32_t minimumElements) {
    const auto dataOf = [this](std::size_t g) { return m_Groups[g]->GetLoftMeshData(); };
    return PartInstances::Create(this, m_Instances, m_Bindings, Statistics(), m_Groups.size(), dataOf, name, position,
                                 scale, rotation, minimumElements);
}

// The queue goes along with the instance lists because it holds plain pointers that UpdateLOD
// would otherwise still follow.
int zeLoft::DeleteInstance(zeIInstance* instance) {
    return PartInstances::Delete(instance, m_Instances, m_Bindings, m_Queue, Statistics());
}

void zeLoft::FitElements(zeIInstance& instance) {
    PartInstances::Fit(instance, m_Groups.size(), [this](std::size_t g) { return m_Groups[g]->GetLoftMeshData(); });
}

// All groups are rebuilt before any instance is fitted, since fitting reads the mesh data of every
// group.
int zeLoft::Rebuild(std::int32_t step) {
    for (const auto& group : m_Groups)
        if (zeLoftMeshDataPlatform* data = group->GetLoftMeshData()) data->BuildLoftMesh(kLoftRebuild, step);
    for (zeInstance* instance : m_Instances) FitElements(*instance);
    return 1;
}

// Changes only how much of the built mesh is drawn. UpdateLOD notices the difference between drawn
// and built triangles and splits its batches there.
int zeLoft::SetVisibleStepLimit(std::int32_t limit) {
    for (const auto& group : m_Groups)
        if (zeLoftMeshDataPlatform* data = group->GetLoftMeshData()) data->SetVisibleStepLimit(limit);
    return 1;
}

// Call once per mesh group. The ordinal is registered with the handler and comes back as
// UpdateLOD's argument, so one dispatch walks the groups. A null manager registers nothing and
// still gives 1.
int zeLoft::AttachEvents(zeIEventManager* manager, std::int32_t groupOrdinal) {
    if (!manager) return 1;
    const zeDelegate handler = zeDelegate::Make<&zeLoft::UpdateLOD>(this);
    const auto ordinal = static_cast<std::uint32_t>(groupOrdinal);
    manager->RegisterEvent(ZE_EVENT_RENDER, handler, this, ordinal, -1.0f, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, handler, this, ordinal, -1.0f, 0.0f, -1, true);
    return 1;
}

void zeLoft::QueueVisibleInstance(zeIInstance* instance) {
    // A loft whose construction ended early has nothing to draw with.
    if (!HasPassEntries() || m_Groups.empty()) return;
    zeICamera* camera = CurrentCamera();
    // A draw distance of 0 means no limit. The distance is taken to the first element of the first
    // group, which stands for the whole instance; without such an element the instance is queued.
    if (m_DrawDistance != 0.0f && camera && instance->GetGroupCount() > 0) {
        zeIGroup* group = instance->GetGroup(0);
        zeIElement* element = group ? group->GetElement(0) : nullptr;
        if (element && sys::math::Vec3Length(*element->GetWorldPosition() - camera->GetPosition()) > m_DrawDistance)
            return;
    }
    m_Queue.push_back(instance);
    zeMeshManager* manager = zeMeshManager::GetInstance();
    IZelta* root = GetZelta();
    auto activate = [&](zeIEventEntry* entry) { ActivatePass(root, manager, entry); };
    // The passes are already active for this queue, so a later instance can only add the
    // refraction pass, which depends on its own bounding box.
    if (m_Queued) {
        JoinRefractionLater(m_Refracting, JoinsRefraction(*instance), root, manager, m_PassEntries[4]);
        return;
    }
    m_Queued = 1;

    const zeMeshGroup& first = *m_Groups.front();
    // The first group's material and flags decide the passes for the whole loft.
    m_PassEntries[0]->SetMask(NormalPassMask(m_Groups.front()->GetMaterial()));
    activate(m_PassEntries[0]);
    if (root->IsObjectMapEnabled() && first.GetObjectMap() == 1) activate(m_PassEntries[1]);
    if (first.GetCastsShadow() && ShadowsOption()) activate(m_PassEntries[2]);
    if (root->IsWaterEffects() && first.GetReflected() && root->IsReflectMeshes() && ReflectSceneryOption())
        activate(m_PassEntries[3]);
    m_Refracting = JoinsRefraction(*instance);
    if (m_Refracting) activate(m_PassEntries[4]);
    manager->Dispatch(ZE_EVENT_HOUSEKEEPING);
}

// Reads the first group, so the loft must have one; QueueVisibleInstance checks that before
// calling.
bool zeLoft::JoinsRefraction(zeIInstance& instance) const {
    IZelta* root = GetZelta();
    return root->IsWaterEffects() && m_Groups.front()->GetRefracted() && root->IsRefractMeshes() &&
           RefractSceneryOption() && WaterAbove(*instance.GetBoundingBox());
}

void zeLoft::OnRenderPass(std::uint32_t) {
    if (IsPending()) Dispatch(ZE_EVENT_HOUSEKEEPING);
    const zeFarPlaneScope farPlane(CurrentCamera(), m_DrawDistance);
    Dispatch(ZE_EVENT_RENDER);
    IZelta* root = GetZelta();
    // Reflection and refraction passes draw the same queue as the normal pass, so they must leave
    // it intact. Resetting m_Queued lets the next queued instance activate the passes again.
    if (!root->IsReflectionPass() && !root->IsRefractionPass()) {
        m_Queue.clear();
        m_Queued = 0;
        m_Refracting = false;
    }
}

// Leaves the queue alone, because the normal pass still needs it.
void zeLoft::OnShadowPass(std::uint32_t) {
    const zeFarPlaneScope farPlane(CurrentCamera(), m_DrawDistance);
    Dispatch(ZE_EVENT_RENDER_SHADOW_MAP);
}

void zeLoft::ApplyGroupStates(std::uint32_t) { ApplyMeshGroupStates(m_DrawDistance); }

void zeLoft::Flush(zeLoftMeshDataPlatform& data) {
    if (zeMeshStatisticsBlock* stats = Statistics()) {
        stats->trianglesRendered += m_BatchTriangles;
        ++stats->renderCalls;
    }
    // After a batch was split at a gap, the closing call for an instance can arrive with no
    // triangles gathered; nothing is drawn then.
    if (m_BatchTriangles != 0) Draw(data);
}

void zeLoft::UpdateLOD(std::uint32_t groupOrdinal) {
    zeMeshGroup* group = GetGroup(static_cast<std::int32_t>(groupOrdinal));
    zeLoftMeshDataPlatform* data = group ? group->GetLoftMeshData() : nullptr;
    if (!data || !data->IsReady()) return;
    m_DrawingGroup = group;
    zeMeshStatisticsBlock* stats = Statistics();
    if (stats) ++stats->rendered;
    const std::int32_t levels = data->GetListCount();
    // No level is selected yet, so the first instance of a multi-level mesh always selects one.
    std::int32_t current = -1;
    if (levels <= 1) {
        data->SelectLOD(0);
        if (stats) ++stats->lodCount[0];
        current = 0;
    }
    IZelta* root = GetZelta();
    zeICamera* camera = CurrentCamera();
    const Vec3 eye = camera ? camera->GetPosition() : Vec3{};
    const std::int32_t strands = data->GetPartCount();
    if (strands == 0) return;
    const std::int32_t limit = data->GetCopyCount() * strands;
    bool tinted = false;
    for (zeIInstance* instance : m_Queue) {
        if (!instance->GetVisible()) continue;
        if (levels > 1) {
            const BoundingBox& box = *instance->GetBoundingBox();
            const float d = sys::math::Vec3Length(box.min + (box.max - box.min) * 0.5f - eye);
            std::int32_t level = 0;
            // Takes the last level whose distance is not beyond d, which needs the list in
            // ascending order. With distances 0, 50 and 120, d = 70 stops at the third entry and
            // gives level 1.
            for (std::int32_t i = 1; i < levels; ++i) {
                if (static_cast<const zeLOD*>(data->GetListEntry(i))->distance > d) break;
                level = i;
            }
            if (data->GetMaxLevel() != -1 && level > data->GetMaxLevel()) level = data->GetMaxLevel();
            if (level != current) {
                data->SelectLOD(level);
                // Only the first four levels have a counter.
                if (stats && level < 4) ++stats->lodCount[level];
                current = level;
            }
        }
        if (root->IsShadowMapPass() && sys::math::Vec3Length(instance->GetPosition() - eye) > kShadowDistance) continue;
        // An instance without a colour of its own takes the material's, not the one drawn before it.
        Vec4 colour = *instance->GetColour();
        // A red value of -1 marks an instance without its own colour.
        const bool own = colour.x != -1.0f;
        // The constant is written only for an own colour or to undo the previous instance's. A run
        // of uncoloured instances costs no writes.
        if (own || tinted) {
            if (!own) {
                colour = {1.0f, 1.0f, 1.0f, 1.0f};
                if (zeIMaterial* material = group->GetMaterial()) material->GetColour1(&colour);
            }
            RenderState::zeRenderStateManager::GetInstance()->SetPixelShaderConstant(kRegMaterialColour, colour.x,
                                                                                     colour.y, colour.z, colour.w);
        }
        tinted = own;
        if (stats) ++stats->instancesRendered;
        // Batches never span instances: each starts again at the first copy in the shared buffers.
        m_BatchCount = m_Drawn = m_BatchVertices = m_BatchTriangles = m_StartIndex = m_MinVertex = 0;
        std::int32_t built = 0;
        if (static_cast<int>(groupOrdinal) >= instance->GetGroupCount()) continue;
        zeIGroup* elements = instance->GetGroup(static_cast<int>(groupOrdinal));
        if (!elements) continue;
        for (int e = 0; e < elements->GetElementCount(); ++e) {
            zeIElement* element = elements->GetElement(e);
            if (!element->GetVisible() || element->GetWorldPosition()->y == kAbsentY) {
                // With several strands the strand is derived from the count of drawn elements, so
                // skipping one would pair the rest with the wrong strands. A single strand has no
                // such order, and later elements can still be drawn.
                if (strands > 1) break;
                continue;
            }
            m_Matrices[static_cast<std::size_t>(m_BatchCount)] = Transposed(*element->GetWorldMatrix());
            m_Values[static_cast<std::size_t>(m_BatchCount)] = {1.0f, 1.0f, 1.0f, 1.0f};
            ++m_BatchCount;
            ++m_Drawn;
            // m_Drawn runs on across batches, so the strand stays right when a batch ends midway.
            // With 3 strands the fifth element drawn is strand 1.
            const std::int32_t p = (m_Drawn - 1) % strands;
            m_BatchVertices += data->GetPartVertexCount(p);
            m_BatchTriangles += data->GetPartDrawnTriangleCount(p, current);
            built += data->GetPartTriangleCount(p, current);
            // A strand cut short by the step limit leaves a gap in the index range: draw up to it.
            if (m_BatchCount == kBatchSize || m_BatchCount == limit || m_BatchTriangles != built) {
                Flush(*data);
                // Every copy in the buffers is used up, so the next element starts over at the
                // first.
                if (m_BatchCount == limit) {
                    m_StartIndex = 0;
                    m_MinVertex = 0;
                } else {
                    // Advances by built, not drawn, triangles. If a strand of 100 triangles shows
                    // 60, the draw covers 60 but the start moves 300 indices, past the 40 hidden
                    // ones.
                    m_StartIndex += 3 * built;
                    m_MinVertex += m_BatchVertices;
                }
                // A flush caused only by a gap keeps the count: the filled matrix slots stay, and
                // the next strand takes the following slot.
                if (m_BatchCount == kBatchSize || m_BatchCount == limit) m_BatchCount = 0;
                m_BatchVertices = m_BatchTriangles = built = 0;
            }
        }
        if (m_BatchCount > 0) Flush(*data);
    }
}

int zeLoft::IntersectRay(zeIInstance* instance) {
    zeMeshManager* manager = zeMeshManager::PeekInstance();
    if (!manager || !manager->GetLoftPicking() || !instance) return 1;
    IZelta* root = GetZelta();
    const zePickRay ray = *root->GetPickRay();
    if (!instance->GetVisible()) return 1;
    // Pick mode 3 accepts instances of every mode; otherwise the modes must match.
    if (root->GetPickMode() != 3 && instance->GetMode() != root->GetPickMode()) return 1;
    zeMeshStatisticsBlock* stats = Statistics();
    if (stats) ++stats->raysCollided;
    const zeMeshPickQuery query = zeMeshPicking::MakeQuery(ray.start, ray.end, nullptr);
    // best and hit are carried through all groups and elements, so one result is offered for the
    // whole instance.
    float best = zeMeshPicking::StartingBest(query);
    zeMeshPickHit hit;
    for (int g = 0; g < instance->GetGroupCount() && static_cast<std::size_t>(g) < m_Groups.size(); ++g) {
        zeLoftMeshDataPlatform* data = m_Groups[static_cast<std::size_t>(g)]->GetLoftMeshData();
        zeIGroup* group = instance->GetGroup(g);
        if (!data || !group || data->GetPartCount() == 0) continue;
        // Tests the level before the last to save triangles: 4 levels give level 2, while 1 or 2
        // levels give level 0.
        const std::int32_t level = std::max(data->GetListCount() - 2, 0);
        for (int e = 0; e < group->GetElementCount(); ++e) {
            zeIElement* element = group->GetElement(e);
            const float y = element->GetWorldPosition()->y;
            if (!element->GetVisible() || y == kAbsentY || y == kParkedY) continue;
            // Uses the element's index, not a running count, so absent elements can be skipped
            // without shifting the strands. With 3 strands, element 7 is strand 1.
            const std::int32_t p = e % data->GetPartCount();
            const std::int32_t tested = zeMeshPicking::TestTriangles(
                query, *element->GetWorldMatrix(), data->GetPartVertices(p), data->GetPartVertexCount(p),
                data->GetPartLODIndices(p, level), data->GetPartTriangleCount(p, level), {element, p, g}, best, hit);
            if (stats) stats->rayTriangleTests += tested;
        }
    }
    return zeMeshPicking::Offer(hit, this, instance);
}

}  // namespace Zelta::Mesh
