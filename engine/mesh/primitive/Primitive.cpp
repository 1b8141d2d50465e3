/*
 * Queues the instances of a primitive that are seen in a frame and draws them in batches, one mesh
 * group at a time. OnInstanceRender adds an instance to m_Visible and, for the first one,
 * activates the pass entries. When a pass comes round, OnManagerPass or OnManagerShadowPass
 * dispatches the event that UpdateLOD is subscribed to; UpdateLOD gathers the element matrices of
 * one group and hands them to Flush, which calls Draw. UpdateLOD and Flush share the batch fields,
 * and m_Visible must outlast the passes that read it. IntersectRay tests an instance against the
 * pick ray without using that queue.
 */
#include "engine/mesh/primitive/Primitive.h"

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
#include "engine/mesh/primitive/DescPrimitive.h"
#include "engine/mesh/FarPlaneScope.h"
#include "engine/mesh/MeshBuild.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/MeshPassConstants.h"
#include "engine/mesh/MeshPassOptions.h"
#include "engine/mesh/MeshPicking.h"
#include "engine/mesh/PartInstances.h"
#include "engine/mesh/primitive/PrimitiveGeometry.h"
#include "engine/mesh/primitive/PrimitiveMeshDataPlatform.h"

namespace Zelta::Mesh {

namespace {

// An element placed here is absent for drawing (and, with the second value, for picking).
constexpr float kAbsentY = -100000.0f;
constexpr float kParkedY = -10000.0f;

zeMeshStatisticsBlock* Statistics() {
    zeMeshManager* manager = zeMeshManager::PeekInstance();
    return manager ? manager->GetStatisticsBlock(zeMeshKind::Primitive) : nullptr;
}

zeICamera* CurrentCamera() { return Camera::zeCameraManager::GetInstance()->GetCurrentCamera(); }

using MeshBuild::Transposed;

}  // namespace

zeIMeshData* zePrimitive::zeMeshGroup::GetMeshData() { return m_MeshData; }

// On a null descriptor the members keep their defaults. Groups and pass entries are not made here
// either way, and until they exist OnInstanceRender returns at once.
zePrimitive::zePrimitive(const zeDescPrimitive* descriptor) {
    if (!descriptor) {
        ShowEngineError(L"Primitive constructor error");
        return;
    }
    zeProcess::m_Name = descriptor->name;
    m_Position = descriptor->position;
    m_Rotation = descriptor->rotation;
    m_SceneEventManager = descriptor->sceneEventManager;
}

zePrimitive::~zePrimitive() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    PartInstances::ReleaseGroups(m_PassEntries, m_Groups, &zeMeshGroup::GetPrimitiveMeshData,
                                 &zeMeshManager::DeletePrimitiveMeshData, GetWorldName());
    PartInstances::DeleteAll(m_Instances, m_Bindings, Statistics());
}

zeIInstance* zePrimitive::FindInstance(const std::wstring& name) { return PartInstances::Find(m_Instances, name); }

zeIInstance* zePrimitive::GetInstance(std::int32_t index) { return PartInstances::At(m_Instances, index); }

zeIMeshGroup* zePrimitive::GetMeshGroup(std::int32_t index) { return m_Groups[static_cast<std::size_t>(index)].get(); }

zePrimitive::zeMeshGroup* zePrimitive::GetGroup(std::int32_t ordinal) const {
    return PartInstances::GroupAt(m_Groups, ordinal);
}

int zePrimitive::SetDrawDistance(float distance) {
    m_DrawDistance = distance;
    return 1;
}

// An element beyond the part count repeats a part: with 3 parts and a minimum of 5, elements 3 and
// 4 show parts 0 and 1.
zeIInstance* zePrimitive::CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                         const Vec3& rotation, std::int32_t minimumElements) {
    const auto dataOf = [this](std::size_t g) { return m_Groups[g]->GetPrimitiveMeshData(); };
    return PartInstances::Create(this, m_Instances, m_Bindings, Statistics(), m_Groups.size(), dataOf, name, position,
                                 scale, rotation, minimumElements);
}

// m_Visible is handed over as well, since an instance deleted after it was queued would leave
// UpdateLOD a dangling pointer.
int zePrimitive::DeleteInstance(zeIInstance* instance) {
    return PartInstances::Delete(instance, m_Instances, m_Bindings, m_Visible, Statistics());
}

void zePrimitive::FitElements(zeIInstance& instance) {
    const auto dataOf = [this](std::size_t g) { return m_Groups[g]->GetPrimitiveMeshData(); };
    PartInstances::Fit(instance, m_Groups.size(), dataOf);
}

int zePrimitive::Rebuild() {
    for (const auto& group : m_Groups)
        if (zePrimitiveMeshDataPlatform* data = group->GetPrimitiveMeshData()) data->Build(kPrimitiveRebuild);
    // Refitting comes after the builds because it works from the mesh data they have just changed.
    for (zeInstance* instance : m_Instances) FitElements(*instance);
    return 1;
}

// The ordinal is registered as the user value and comes back as UpdateLOD's argument. A null
// manager registers nothing and still gives 1.
int zePrimitive::AttachEvents(zeIEventManager* manager, std::int32_t groupOrdinal) {
    if (!manager) return 1;
    const zeDelegate handler = zeDelegate::Make<&zePrimitive::UpdateLOD>(this);
    const auto ordinal = static_cast<std::uint32_t>(groupOrdinal);
    manager->RegisterEvent(ZE_EVENT_RENDER, handler, this, ordinal, -1.0f, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, handler, this, ordinal, -1.0f, 0.0f, -1, true);
    return 1;
}

void zePrimitive::OnInstanceRender(zeIInstance* instance) {
    // A primitive whose construction stopped at a missing material has nothing to draw with.
    if (!HasPassEntries() || m_Groups.empty()) return;
    zeICamera* camera = CurrentCamera();
    // A draw distance of 0 switches the test off. The distance is taken to the first element of
    // group 0, and an instance without one is kept.
    if (m_DrawDistance != 0.0f && camera && instance->GetGroupCount() > 0) {
        zeIGroup* group = instance->GetGroup(0);
        zeIElement* element = group ? group->GetElement(0) : nullptr;
        if (element && sys::math::Vec3Length(*element->GetWorldPosition() - camera->GetPosition()) > m_DrawDistance)
            return;
    }
    m_Visible.push_back(instance);
    zeMeshManager* manager = zeMeshManager::GetInstance();
    IZelta* root = GetZelta();
    auto activate = [&](zeIEventEntry* entry) { ActivatePass(root, manager, entry); };
    // The entries are activated by the first instance of the frame alone. A later one can still
    // bring refraction, as when the first stands on dry ground and the second under water.
    if (m_Scheduled) {
        JoinRefractionLater(m_Refracting, JoinsRefraction(*instance), root, manager, m_PassEntries[3]);
        return;
    }
    m_Scheduled = 1;

    // The first group speaks for the whole primitive: a shadow, reflection or refraction flag set
    // only on another group has no effect here.
    const zeMeshGroup& first = *m_Groups.front();
    m_PassEntries[0]->SetMask(NormalPassMask(m_Groups.front()->GetMaterial()));
    activate(m_PassEntries[0]);
    if (first.GetCastsShadow() && ShadowsOption()) activate(m_PassEntries[1]);
    if (root->IsWaterEffects() && first.GetReflected() && root->IsReflectMeshes() && ReflectSceneryOption())
        activate(m_PassEntries[2]);
    m_Refracting = JoinsRefraction(*instance);
    if (m_Refracting) activate(m_PassEntries[3]);
    manager->Dispatch(ZE_EVENT_HOUSEKEEPING);
}

// Reads m_Groups.front(), so the caller must have ruled out an empty list, as OnInstanceRender
// does. The bounding box is looked at last, once the switches are all on.
bool zePrimitive::JoinsRefraction(zeIInstance& instance) const {
    IZelta* root = GetZelta();
    return root->IsWaterEffects() && m_Groups.front()->GetRefracted() && root->IsRefractMeshes() &&
           RefractSceneryOption() && WaterAbove(*instance.GetBoundingBox());
}

void zePrimitive::OnManagerPass(std::uint32_t) {
    if (IsPending()) Dispatch(ZE_EVENT_HOUSEKEEPING);
    const zeFarPlaneScope farPlane(CurrentCamera(), m_DrawDistance);
    Dispatch(ZE_EVENT_RENDER);
    IZelta* root = GetZelta();
    // Reflection and refraction passes draw from the same queue, so it is emptied only after the
    // main pass. Clearing it earlier would leave later passes nothing to draw, and resetting
    // m_Scheduled lets the next frame activate the entries again.
    if (!root->IsReflectionPass() && !root->IsRefractionPass()) {
        m_Visible.clear();
        m_Scheduled = 0;
        m_Refracting = false;
    }
}

// Leaves m_Visible and m_Scheduled alone, because the main pass still needs them.
void zePrimitive::OnManagerShadowPass(std::uint32_t) {
    const zeFarPlaneScope farPlane(CurrentCamera(), m_DrawDistance);
    Dispatch(ZE_EVENT_RENDER_SHADOW_MAP);
}

void zePrimitive::SetGroupStates(std::uint32_t) { ApplyMeshGroupStates(m_DrawDistance); }

// limit is the number of elements the buffers hold, copies times parts. Draw works from the batch
// fields, so they move on only after it: two parts of 16 vertices and 16 triangles put the next
// batch at vertex 32 and index 96.
void zePrimitive::Flush(std::int32_t limit) {
    if (zeMeshStatisticsBlock* stats = Statistics()) {
        stats->trianglesRendered += m_BatchTriangles;
        ++stats->renderCalls;
    }
    Draw();
    // Back to the front of the buffers once every copy of every part was drawn, also when an
    // instance has more elements than the buffers hold parts and wraps to part 0 mid-batch.
    if (m_Taken % limit == 0) {
        m_StartIndex = 0;
        m_MinVertex = 0;
    } else {
        m_MinVertex += m_BatchVertices;
        m_StartIndex += 3 * m_BatchTriangles;
    }
    m_BatchCount = 0;
    m_BatchVertices = 0;
    m_BatchTriangles = 0;
}

void zePrimitive::UpdateLOD(std::uint32_t groupOrdinal) {
    zeMeshGroup* group = GetGroup(static_cast<std::int32_t>(groupOrdinal));
    zePrimitiveMeshDataPlatform* data = group ? group->GetPrimitiveMeshData() : nullptr;
    if (!data || !data->IsValid()) return;
    zeMeshStatisticsBlock* stats = Statistics();
    if (stats) ++stats->rendered;
    const std::int32_t levels = data->GetListCount();
    std::int32_t current = -1;
    if (levels <= 1) {
        data->SetLOD(0);
        if (stats) ++stats->lodCount[0];
        current = 0;
    }
    IZelta* root = GetZelta();
    zeICamera* camera = CurrentCamera();
    const Vec3 eye = camera ? camera->GetPosition() : Vec3{};
    const std::int32_t parts = data->GetPartCount();
    if (parts == 0) return;
    const std::int32_t limit = data->GetCopyCount() * parts;
    bool tinted = false;
    for (zeIInstance* instance : m_Visible) {
        if (!instance->GetVisible()) continue;
        if (levels > 1) {
            const BoundingBox& box = *instance->GetBoundingBox();
            const float d = sys::math::Vec3Length(box.min + (box.max - box.min) * 0.5f - eye);
            std::int32_t level = 0;
            // Levels must be in order of rising distance, as the search stops at the first one too
            // far. With distances 0, 100 and 300, an instance at 150 gets level 1, and one at
            // exactly 300 gets level 2.
            for (std::int32_t i = 1; i < levels; ++i) {
                if (static_cast<const zeLOD*>(data->GetListEntry(i))->distance > d) break;
                level = i;
            }
            if (level != current) {
                data->SetLOD(level);
                if (stats && level < 4) ++stats->lodCount[level];
                current = level;
            }
        }
        if (root->IsShadowMapPass() && sys::math::Vec3Length(instance->GetPosition() - eye) > kShadowDistance) continue;
        // The pixel programs tint by the material colour: an instance's own colour takes its place,
        // and an instance without one gets the material's back, not the one drawn before it.
        Vec4 colour = *instance->GetColour();
        const bool own = colour.x != -1.0f;
        // Plain instances in a row save a write: after an instance with its own colour, the first
        // plain one writes the material's colour and the next plain ones write nothing.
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
        m_BatchCount = m_Taken = m_BatchVertices = m_BatchTriangles = m_StartIndex = m_MinVertex = 0;
        if (static_cast<int>(groupOrdinal) >= instance->GetGroupCount()) continue;
        zeIGroup* elements = instance->GetGroup(static_cast<int>(groupOrdinal));
        if (!elements) continue;
        for (int e = 0; e < elements->GetElementCount(); ++e) {
            zeIElement* element = elements->GetElement(e);
            if (!element->GetVisible() || element->GetWorldPosition()->y == kAbsentY) {
                // Parts lie in the buffers in element order, so with several parts a gap would
                // pair the following matrices with the wrong parts; the rest of the instance is
                // left undrawn. Copies of a single part are alike, so there one can be skipped.
                if (parts > 1) break;
                continue;
            }
            m_Matrices[static_cast<std::size_t>(m_BatchCount)] = Transposed(*element->GetWorldMatrix());
            m_Colours[static_cast<std::size_t>(m_BatchCount)] = {1.0f, 1.0f, 1.0f, 1.0f};
            ++m_BatchCount;
            ++m_Taken;
            const std::int32_t p = (m_Taken - 1) % parts;
            m_BatchVertices += data->GetPartVertexCount(p);
            m_BatchTriangles += data->GetPartTriangleCount(p, current);
            // Three things end a batch: 14 elements, or the end of the buffers in the first batch
            // or a later one. With a limit of 20, an instance of 25 elements is drawn as 14, 6 and
            // 5.
            if (m_BatchCount == kBatchSize || m_BatchCount == limit || m_Taken % limit == 0) Flush(limit);
        }
        if (m_BatchCount > 0) Flush(limit);
    }
}

int zePrimitive::IntersectRay(zeIInstance* instance) {
    zeMeshManager* manager = zeMeshManager::PeekInstance();
    if (!manager || !manager->GetPrimitivePicking() || !instance) return 1;
    IZelta* root = GetZelta();
    const zePickRay ray = *root->GetPickRay();
    if (!instance->GetVisible()) return 1;
    // Pick mode 3 matches instances of any mode.
    if (root->GetPickMode() != 3 && instance->GetMode() != root->GetPickMode()) return 1;
    zeMeshStatisticsBlock* stats = Statistics();
    if (stats) ++stats->raysCollided;
    const zeMeshPickQuery query = zeMeshPicking::MakeQuery(ray.start, ray.end, nullptr);
    float best = zeMeshPicking::StartingBest(query);
    zeMeshPickHit hit;
    for (int g = 0; g < instance->GetGroupCount() && static_cast<std::size_t>(g) < m_Groups.size(); ++g) {
        zePrimitiveMeshDataPlatform* data = m_Groups[static_cast<std::size_t>(g)]->GetPrimitiveMeshData();
        zeIGroup* group = instance->GetGroup(g);
        if (!data || !group || data->GetPartCount() == 0) continue;
        // Picks on the level before the last: 4 lists give level 2, while 2 lists or fewer give
        // level 0.
        const std::int32_t level = std::max(data->GetListCount() - 2, 0);
        for (int e = 0; e < group->GetElementCount(); ++e) {
            zeIElement* element = group->GetElement(e);
            const float y = element->GetWorldPosition()->y;
            if (!element->GetVisible() || y == kAbsentY || y == kParkedY) continue;
            const std::int32_t p = e % data->GetPartCount();
            // best and hit run on through the elements and groups, so that a single nearest hit is
            // left for Offer.
            const std::int32_t tested = zeMeshPicking::TestTriangles(
                query, *element->GetWorldMatrix(), data->GetPartVertices(p), data->GetPartVertexCount(p),
                data->GetPartIndices(p, level), data->GetPartTriangleCount(p, level), {element, p, g}, best, hit);
            if (stats) stats->rayTriangleTests += tested;
        }
    }
    return zeMeshPicking::Offer(hit, this, instance);
}

}  // namespace Zelta::Mesh
