/*
 * Turns the visible instances of a billboard mesh into batched quad draws. Construct looks up the
 * material, creates the mesh data, registers the drawing handlers on the billboard itself and puts
 * three pass entries on the mesh manager's hub. During a frame, an instance's render event leads
 * to QueueVisibleInstance, which fills m_DrawQueue and activates the pass entries; these call
 * OnRenderPass, which dispatches the billboard's own render event and so reaches DrawGroup.
 * DrawGroup packs elements into m_Batch, and Flush hands that to the subclass's Draw. The queue
 * lasts through the reflection and refraction passes and is emptied by the normal one.
 */
#include "engine/mesh/billboard/Billboard.h"

#include <algorithm>
#include <cmath>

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
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/billboard/BillboardMeshDataPlatform.h"
#include "engine/mesh/billboard/DescBillboard.h"
#include "engine/mesh/FarPlaneScope.h"
#include "engine/mesh/MaterialEntries.h"
#include "engine/mesh/MeshBuild.h"
#include "engine/mesh/MeshManager.h"
#include "engine/project/MeshDesc.h"

namespace Zelta::Mesh {
namespace {

constexpr float kUnlimited = -1.0f;

zeMeshManager* Manager() { return zeMeshManager::GetInstance(); }

// Peeks at the manager instead of calling GetInstance, and gives null when the manager or its
// statistics are absent, so callers test the result before counting.
zeMeshStatisticsBlock* Counters() {
    zeMeshManager* manager = zeMeshManager::PeekInstance();
    zeMeshManager::zeMeshStatistics* statistics = manager ? manager->GetStatistics() : nullptr;
    return statistics ? &statistics->m_Billboards : nullptr;
}

using MeshBuild::Distance;

}  // namespace

zeIMeshData* zeBillboardGroup::GetMeshData() { return m_MeshData; }

// Only copies the names; nothing is looked up or registered until Construct runs. A null
// descriptor also fails the cast and takes the error path.
zeBillboard::zeBillboard(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescBillboard*>(descriptor);
    if (!record) {
        // Without the record there are no names: the billboard stays empty and inert.
        ShowEngineError(L"Billboard constructor error");
        return;
    }
    m_Name = record->m_Name;
    m_MaterialName = record->m_Material;
    m_LaterPassNames = record->m_LaterPasses;
}

// An early return here leaves m_Groups empty, the pass entries null and m_Complete false, which is
// why other methods test for these before touching a group.
void zeBillboard::Construct(const zeIParameters* parameters) {
    const auto* record = dynamic_cast<const zeDescBillboard*>(parameters);
    if (!record) return;
    zeIMaterial* material = GetMaterialManager()->FindMaterial(m_MaterialName);
    // Without its material nothing more is made; such a billboard is never queued or drawn.
    if (!material) return;
    if (auto* process = dynamic_cast<zeIProcess*>(material)) process->RegisterEvents(this);

    MeshDesc* desc = record->m_MeshDescription;
    zeIBillboardMeshData* data = Manager()->CreateBillboardMeshData(m_Name + L" MD", 0, desc, 0, nullptr);
    if (auto* process = dynamic_cast<zeIProcess*>(data)) process->RegisterEvents(this);

    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    // Registers three handlers per group in this order: set the group's states, apply them, draw.
    // The group number travels as the handler argument and comes back as DrawGroup's index into
    // m_Groups.
    const auto drawGroup = [&](std::uint32_t group) {
        RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeBillboard::ApplyGroupStates>(this), this, group, kUnlimited,
                      0.0f, -1, true);
        RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeIRenderStateManager::ApplyStates>(states),
                      dynamic_cast<zeIProcess*>(states), 0, kUnlimited, 0.0f, -1, true);
        AttachEvents(this, group);
    };
    drawGroup(0);
    m_Groups.push_back(new zeMeshGroup(material, data, desc, desc ? desc->m_CastShadows : 0,
                                       desc ? desc->m_CastReflection : 0, desc ? desc->m_RenderRefraction : 0));

    // Each later render pass draws every quad again with its own material, after the passes
    // before it: one group per pass over the first group's mesh data.
    for (const std::wstring& name : m_LaterPassNames) {
        zeIMaterial* pass = GetMaterialManager()->FindMaterial(name);
        // A pass whose material is missing takes up no group number. With later passes A, B and C
        // and no material for B, A becomes group 1 and C group 2.
        if (!pass) continue;
        if (auto* process = dynamic_cast<zeIProcess*>(pass)) process->RegisterEvents(this);
        if (auto* process = dynamic_cast<zeIProcess*>(data)) process->RegisterEvents(this);
        // The size is read before the push below, so it equals the index the new group is about to
        // get.
        drawGroup(static_cast<std::uint32_t>(m_Groups.size()));
        // The three flags stay 0 because QueueVisibleInstance reads reflection and refraction from
        // group 0 alone.
        m_Groups.push_back(new zeMeshGroup(pass, data, desc, 0, 0, 0));
    }

    zeIEventManager* hub = Manager();
    const float now = GetZelta()->GetTime();
    const zeEventMask masks[3] = {ZE_EVENT_RENDER, ZE_EVENT_RENDER_REFLECTION, ZE_EVENT_RENDER_REFRACTION};
    // Unlike the handlers above, these entries are created with a final false;
    // QueueVisibleInstance starts them through ActivateEvent once there is something to draw.
    // Index 0 is the normal pass, 1 reflection, 2 refraction.
    for (int i = 0; i < 3; ++i)
        m_PassEntries[static_cast<std::size_t>(i)] = hub->CreateEvent(
            masks[i], zeDelegate::Make<&zeBillboard::OnRenderPass>(this), this, 0, 0.0f, now, -1, false);
    hub->Dispatch(ZE_EVENT_HOUSEKEEPING);
    // A group whose mesh data could not be made is kept (it holds null) but never drawn.
    m_Complete = data != nullptr;
}

// Affects group 0 only; the later passes keep their own materials. The stored name follows the new
// material.
int zeBillboard::SetMaterial(zeIMaterial* material, std::uint8_t replace) {
    if (!material || m_Groups.empty()) return 0;
    if (IsPending()) Dispatch(ZE_EVENT_HOUSEKEEPING);
    // Construction bound the material first, so a missing old pair leaves the new one first too.
    SwapMaterialEntries(*this, m_Groups[0]->GetMaterial(), material, replace != 0, 0);
    m_Groups[0]->SetMaterial(material);
    m_MaterialName = material->GetName();
    return 1;
}

// The order matters: grass streams are dropped while group 0 can still lead to the mesh data, and
// the mesh data is deleted before the groups that hold its pointer. If the manager is already
// gone, the pass entries and mesh data are left alone.
zeBillboard::~zeBillboard() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    for (zeIInstance* instance : m_Instances) ForgetGrass(instance);
    if (zeMeshManager* manager = zeMeshManager::PeekInstance()) {
        for (zeIEventEntry* entry : m_PassEntries)
            if (entry) manager->DeleteEvent(entry);
        // The later passes' groups share the first group's mesh data.
        if (!m_Groups.empty()) {
            zeIBillboardMeshData* data = m_Groups[0]->GetBillboardMeshData();
            auto* process = dynamic_cast<zeIProcess*>(data);
            // Mesh data registered under another world name than the billboard's is not deleted
            // here.
            if (process && process->GetWorldName() == GetWorldName()) manager->DeleteBillboardMeshData(data, 0);
        }
    }
    for (zeMeshGroup* group : m_Groups) delete group;
    zeMeshStatisticsBlock* counters = Counters();
    for (zeIInstance* instance : m_Instances) {
        if (counters) --counters->instancesTotal;
        delete instance;
    }
    ReleaseEventEntries();
}

// Asking group 0 is enough, since the groups share one mesh data object. Data of another type, or
// null, fails the cast and nothing happens.
void zeBillboard::ForgetGrass(zeIInstance* instance) {
    if (m_Groups.empty()) return;
    if (auto* data = dynamic_cast<zeBillboardMeshDataPlatform*>(m_Groups[0]->GetBillboardMeshData()))
        data->ForgetInstance(instance);
}

// Linear search in creation order. CreateInstance does not reject duplicate names, so the earliest
// instance with the name wins.
zeIInstance* zeBillboard::FindInstance(const std::wstring& name) {
    for (zeIInstance* instance : m_Instances)
        if (instance->GetName() == name) return instance;
    return nullptr;
}

// Event arguments are 32-bit numbers, so an instance is passed to its handler as a slot and turned
// back into a pointer by InstanceOfSlot.
std::uint32_t zeBillboard::SlotOf(zeIInstance* instance) { return m_Slots.Add(instance); }

zeIInstance* zeBillboard::InstanceOfSlot(std::uint32_t slot) const { return m_Slots.Find(slot); }

// Returns null until construction is complete. The billboard owns the new instance, which must be
// removed through DeleteInstance so that the list, queue and slots stay in step.
zeIInstance* zeBillboard::CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                         const Vec3& rotation, std::int32_t elementCount) {
    if (!m_Complete) return nullptr;
    if (zeMeshStatisticsBlock* counters = Counters()) ++counters->instancesTotal;
    auto* instance = new zeInstance(name, scale, rotation, 1, position);
    MeshDesc* desc = m_Groups[0]->GetMeshDescription();
    if (desc && desc->m_Hidden == 1) instance->SetVisible(0);
    m_Instances.push_back(instance);
    instance->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeBillboard::QueueVisibleInstance>(this), this,
                            SlotOf(instance), kUnlimited, 0.0f, -1, true);
    instance->Dispatch(ZE_EVENT_HOUSEKEEPING);

    for (std::size_t i = 0; i < m_Groups.size(); ++i) {
        const std::wstring groupName = name + L" Group " + std::to_wstring(i);
        zeIGroup* group = instance->CreateGroup(groupName);
        zeIBillboardMeshData* data = m_Groups[i]->GetBillboardMeshData();
        const std::int32_t n = data ? data->GetPartCount() : 0;
        // This test also keeps a part count of zero from reaching the modulo below; the group then
        // simply stays without elements.
        if (!group || n < 1) continue;
        // There are at least as many elements as parts, and extra ones repeat the parts in turn.
        // With 4 parts and elementCount 10, elements 0 to 9 use parts 0,1,2,3,0,1,2,3,0,1; with
        // elementCount 0, four elements are made.
        const std::int32_t m = std::max(n, elementCount);
        for (std::int32_t e = 0; e < m; ++e) {
            const std::int32_t q = e % n;
            zeIElement* element =
                group->CreateElement(groupName + L" Element " + std::to_wstring(e), *data->GetPartCentre(q), Vec3{},
                                     *data->GetPartBoundingBox(q), Vec3{}, Vec3{1.0f, 1.0f, 1.0f}, Vec3{});
            if (element)
                element->UpdateTransform(instance->GetPosition(), *instance->GetDirection(), *instance->GetUp(),
                                         *instance->GetScale(), 1, 1);
        }
    }
    // Runs after the elements have been transformed, so the bounds are taken from their placed
    // positions.
    instance->UpdateBoundingBox();
    instance->ComputeCentre();
    return instance;
}

// Returns 1 even when the instance is not in the list; that case only shows an error and deletes
// nothing. Otherwise the list, grass streams, queue and slot let go of the pointer before it is
// deleted.
int zeBillboard::DeleteInstance(zeIInstance* instance) {
    auto it = std::find(m_Instances.begin(), m_Instances.end(), instance);
    if (it == m_Instances.end()) {
        ShowEngineError(L"Unable to find instance to delete");
        return 1;
    }
    if (zeMeshStatisticsBlock* counters = Counters()) --counters->instancesTotal;
    m_Instances.erase(it);
    ForgetGrass(instance);
    // An instance waiting to be drawn must not be drawn once it is gone.
    m_DrawQueue.erase(std::remove(m_DrawQueue.begin(), m_DrawQueue.end(), instance), m_DrawQueue.end());
    m_Slots.Forget(instance);
    delete instance;
    return 1;
}

int zeBillboard::AttachEvents(zeIEventManager* manager, std::uint32_t group) {
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeBillboard::DrawGroup>(this), this, group, kUnlimited,
                           0.0f, -1, true);
    return 1;
}

// Handles an instance's render event. The first instance queued in a frame also picks the normal
// pass's mask and activates the pass entries; later ones just join the queue while m_Queued is 1.
int zeBillboard::QueueVisibleInstance(std::uint32_t slot) {
    zeIInstance* instance = InstanceOfSlot(slot);
    if (!instance || !m_Complete) return 1;
    zeICamera* camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    // A draw distance of 0 means no distance test. Otherwise one near quad admits the whole
    // instance: at distance 50, quads 60 and 45 away are both queued, as DrawGroup does not test
    // distance again.
    if (m_DrawDistance != 0.0f && camera) {
        // Queued as soon as any of its quads is within reach.
        zeIGroup* group = instance->GetGroup(0);
        bool near = false;
        for (int e = 0; group && !near && e < group->GetElementCount(); ++e)
            near = Distance(camera->GetPosition(), *group->GetElement(e)->GetWorldPosition()) <= m_DrawDistance;
        if (!near) return 1;
    }
    m_DrawQueue.push_back(instance);
    if (m_Queued == 1) return 1;
    m_Queued = 1;

    // Group 0 exists here because m_Complete was tested above. Its material chooses the mask for
    // the later passes' groups too, since one pass entry draws them all.
    zeMeshGroup* first = m_Groups[0];
    zeIMaterial* material = first->GetMaterial();
    zeEventMask normalMask = ZE_EVENT_RENDER;
    // Tested before alpha blending, so a material that meets both conditions goes to the no-depth
    // pass.
    if (material->GetDestBlend() == 2)
        normalMask = ZE_EVENT_RENDER_NO_DEPTH;
    else if (material->GetAlphaBlendEnable())
        normalMask = ZE_EVENT_RENDER_ADDITIVE;
    m_PassEntries[0]->SetMask(normalMask);

    IZelta* root = GetZelta();
    zeIEventManager* hub = Manager();
    auto activate = [&](zeIEventEntry* entry) {
        entry->SetStartTime(root->GetTime());
        hub->ActivateEvent(entry);
    };
    activate(m_PassEntries[0]);
    if (root->IsWaterEffects()) {
        if (first->GetReflection() == 1 && root->IsReflectMeshes()) activate(m_PassEntries[1]);
        if (first->GetRefraction() == 1 && root->IsRefractMeshes()) activate(m_PassEntries[2]);
    }
    hub->Dispatch(ZE_EVENT_HOUSEKEEPING);
    return 1;
}

// Shared by the three pass entries. The far plane scope lives until the return and so covers the
// whole dispatch.
int zeBillboard::OnRenderPass(std::uint32_t) {
    if (IsPending()) Dispatch(ZE_EVENT_HOUSEKEEPING);
    const zeFarPlaneScope farPlane(Camera::zeCameraManager::GetInstance()->GetCurrentCamera(), m_DrawDistance);
    Dispatch(ZE_EVENT_RENDER);
    IZelta* root = GetZelta();
    // Reflection and refraction keep the queue for the passes that follow. The normal pass clears
    // it and re-arms m_Queued, so a pass run after it would find nothing to draw.
    if (!root->IsReflectionPass() && !root->IsRefractionPass()) {
        m_DrawQueue.clear();
        m_Queued = 0;
    }
    return 1;
}

// Must run before the ApplyStates handler registered right after it. Draw distances below 10000,
// the default 0 included, give pass flag 1.
int zeBillboard::ApplyGroupStates(std::uint32_t) {
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    states->SetCullMode(3);
    states->SetPassFlag(m_DrawDistance < 10000.0f ? 1 : 0);
    return 1;
}

// Reads the batch totals, so it has to be called before they are reset. The instance is null when
// the batch may hold quads of several instances.
void zeBillboard::Flush(zeIBillboardMeshData* data, zeIInstance* instance) {
    if (zeMeshStatisticsBlock* counters = Counters()) {
        counters->trianglesRendered += m_Batch.triangles;
        ++counters->renderCalls;
    }
    Draw(data, instance);
}

int zeBillboard::DrawGroup(std::uint32_t g) {
    if (g >= m_Groups.size()) return 1;
    auto* data = dynamic_cast<zeBillboardMeshData*>(m_Groups[g]->GetBillboardMeshData());
    if (!data || data->IsValid() == 0) return 1;
    zeMeshStatisticsBlock* counters = Counters();
    if (counters) ++counters->rendered;
    // The batch is a member reused by successive groups and passes, so each walk starts again at
    // the front of the buffer.
    m_Batch.count = m_Batch.drawnElements = m_Batch.vertices = m_Batch.triangles = 0;
    m_Batch.startIndex = m_Batch.minVertex = m_Batch.used = 0;
    const std::int32_t parts = std::max(1, data->GetPartCount());
    // The number of quads the buffer holds: 12 copies of a one-part mesh give 12. Parts is at
    // least 1, which also protects the modulo further down.
    const std::int32_t limit = data->GetCopyCount() * parts;
    const bool grass = data->IsGrass() == 1;

    for (zeIInstance* instance : m_DrawQueue) {
        if (!instance->GetVisible()) continue;
        if (counters) ++counters->instancesRendered;
        zeIGroup* elements = instance->GetGroup(static_cast<int>(g));
        for (int e = 0; elements && e < elements->GetElementCount(); ++e) {
            zeIElement* element = elements->GetElement(e);
            const Vec3 position = element->GetPosition();
            if (!element->GetVisible() || position.y == kAbsentY) {
                // Parts are assigned by counting drawn elements, so after a skipped element the
                // following ones would get the wrong part. A multi-part instance therefore stops
                // here, while a one-part mesh just moves on to the next element.
                if (data->GetPartCount() > 1) break;
                continue;
            }
            const auto b = static_cast<std::size_t>(m_Batch.count);
            // Gives a whole number from 0 to 17 based on depth position, carried in the offset's
            // fourth component. For z = -45: 22.5, modulo 18 is 4.5, truncated to 4.
            float wind = std::trunc(std::fmod(std::fabs(position.z) * 0.5f, 18.0f));
            if (wind < 0.0f || wind > 17.0f) wind = 0.0f;
            m_Batch.worldOffsets[b] = {position.x, position.y, position.z, wind};
            Vec3 direction = *element->GetDirection();
            direction.y = 0.0f;
            const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
            // A direction pointing straight up or down has no horizontal length; skipping the
            // division avoids dividing by zero, and the angle below comes out as 0.
            if (length > 0.0f) direction = {direction.x / length, 0.0f, direction.z / length};
            const Vec3* scale = element->GetScale();
            // The third component is the turn about the vertical axis: a direction along +z gives
            // 0, along +x a quarter turn.
            m_Batch.scales[b] = {scale->x, scale->y, std::atan2(direction.x, direction.z), 1.0f};
            // The order is A, B, D, C, with D ahead of C.
            m_Batch.uvValues[b] = {element->GetParameterA(), element->GetParameterB(), element->GetParameterD(),
                                   element->GetParameterC()};
            ++m_Batch.count;
            ++m_Batch.drawnElements;
            // drawnElements runs on across batches, unlike count. With 3 parts, the eleventh drawn
            // element gets part (11 - 1) % 3 = 1 even though it opens a new batch.
            const std::int32_t q = (m_Batch.drawnElements - 1) % parts;
            m_Batch.vertices += data->GetPartVertexCount(q);
            m_Batch.triangles += data->GetPartTriangleCount(q);
            // A batch also ends at the last copy of the buffer, which sends the next one back to
            // the front: with more than ten copies a walk by whole batches would run past the end.
            const bool last = m_Batch.used + m_Batch.count == limit;
            if (m_Batch.count == kBatchSize || last) {
                Flush(data, instance);
                if (last) {
                    m_Batch.startIndex = m_Batch.minVertex = m_Batch.used = 0;
                } else {
                    // Moves on to the unused part of the buffer. With 12 one-part copies of 4
                    // vertices and 2 triangles, the first ten quads leave used 10, minVertex 40
                    // and startIndex 60; two more reach the limit and the next quad starts at the
                    // front.
                    m_Batch.used += m_Batch.count;
                    m_Batch.minVertex += m_Batch.vertices;
                    m_Batch.startIndex += 3 * m_Batch.triangles;
                }
                m_Batch.count = m_Batch.vertices = m_Batch.triangles = 0;
            }
        }
        // Grass quads read the instance's own stream, so a batch ends with its instance.
        if (m_Batch.count != 0 && grass) {
            Flush(data, instance);
            m_Batch.count = 0;
        }
    }
    // Sends the remainder of a mesh that is not grass; grass batches were already flushed at the
    // end of their instance.
    if (m_Batch.count != 0) {
        Flush(data, nullptr);
        m_Batch.count = 0;
    }
    return 1;
}

}  // namespace Zelta::Mesh
