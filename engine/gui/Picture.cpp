/*
 * Queues picture instances as they are rendered and draws them later in the GUI pass. An
 * instance's render event reaches QueueInstance, which lists the binding once for the eye being
 * drawn and arms that eye's entry in the GUI manager. When the entry fires, OnGUIPass dispatches
 * the picture's own render event, on which Load has registered the state handlers and Render; it
 * then empties the queue and disarms. Render packs the elements of each queued instance into
 * m_Batch, and Flush hands every batch to the derived class's Draw.
 */
#include "engine/gui/Picture.h"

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
#include "engine/gui/GUIManager.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/FarPlaneScope.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/PartInstances.h"
#include "engine/mesh/billboard/BillboardMeshData.h"

namespace Zelta::GUI {
namespace {

// Null when there is no GUI manager or it keeps no statistics, so callers test the result before
// counting.
zeGUIManager::zeGUIStatistics* Counters() {
    zeGUIManager* manager = zeGUIManager::PeekInstance();
    return manager ? manager->GetStatistics() : nullptr;
}

float Distance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Defined here because the conversion to the base type needs the full billboard type, which the
// header only forward-declares.
Mesh::zeIMeshData* zePicture::zeMeshGroup::GetMeshData() { return m_Data; }

// A descriptor of another type leaves the material name empty. Loading is left to the derived
// class, which calls Load itself.
zePicture::zePicture(const zeIParameters* descriptor) : zeProcess(descriptor) {
    if (const auto* record = dynamic_cast<const zeDescPicture*>(descriptor)) m_MaterialName = record->m_MaterialName;
}

void zePicture::Load() {
    zeIMaterial* material = GetMaterialManager()->FindMaterial(m_MaterialName);
    // Without its material the picture has no group and draws nothing.
    if (!material) return;
    // The material and the geometry get the picture's hub first, so that they can subscribe ahead
    // of the handlers registered below.
    if (auto* process = dynamic_cast<zeIProcess*>(material)) process->RegisterEvents(this);
    Mesh::zeIBillboardMeshData* data =
        Mesh::zeMeshManager::GetInstance()->CreateBillboardMeshData(m_Name + L" MD", 1, nullptr, 0, nullptr);
    if (auto* process = dynamic_cast<zeIProcess*>(data)) process->RegisterEvents(this);

    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    // The chain is registered in working order: the picture sets its states, the state manager
    // applies them, and Render draws group 0 last.
    RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zePicture::ApplyStates>(this), this, 0, kUnlimitedLifetime, 0.0f,
                  -1, true);
    RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeIRenderStateManager::ApplyStates>(states),
                  dynamic_cast<zeIProcess*>(states), 0, kUnlimitedLifetime, 0.0f, -1, true);
    AttachRender(this, 0);
    m_Groups.push_back(std::make_unique<zeMeshGroup>(material, data));

    zeGUIManager* gui = zeGUIManager::GetInstance();
    const float now = GetZelta()->GetTime();
    // The entries are kept because QueueInstance restarts them for each pass and the destructor
    // has to delete them. One handler serves both, as it reads the eye from the root.
    m_Pass1 = gui->CreateEvent(ZE_EVENT_RENDER_NO_DEPTH, zeDelegate::Make<&zePicture::OnGUIPass>(this), this, 0, 0.0f,
                               now, -1, false);
    m_Pass2 = gui->CreateEvent(ZE_EVENT_RENDER_NO_DEPTH_SECOND_EYE, zeDelegate::Make<&zePicture::OnGUIPass>(this), this,
                               0, 0.0f, now, -1, false);
    gui->Dispatch(ZE_EVENT_HOUSEKEEPING);
}

// The shutdown event goes out first, while groups and instances still exist. The GUI entries go
// next because their delegates point at this object. Instances are deleted before the bindings,
// since their render handlers refer to those bindings.
zePicture::~zePicture() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    if (zeGUIManager* gui = zeGUIManager::PeekInstance()) {
        if (m_Pass1) gui->DeleteEvent(m_Pass1);
        if (m_Pass2) gui->DeleteEvent(m_Pass2);
    }
    if (Mesh::zeMeshManager* meshes = Mesh::zeMeshManager::PeekInstance())
        for (const auto& group : m_Groups) {
            auto* process = dynamic_cast<zeIProcess*>(group->GetBillboardMeshData());
            // Geometry whose world name differs from the picture's is left with the mesh manager.
            if (process && process->GetWorldName() == GetWorldName())
                meshes->DeleteBillboardMeshData(group->GetBillboardMeshData(), 0);
        }
    m_Groups.clear();
    zeGUIManager::zeGUIStatistics* counters = Counters();
    for (zeInstance* instance : m_Instances) {
        if (counters) --counters->pictureInstancesTotal;
        delete instance;
    }
    m_Instances.clear();
    m_Bindings.clear();
    ReleaseEventEntries();
}

zeIInstance* zePicture::FindInstance(const std::wstring& name) { return Mesh::PartInstances::Find(m_Instances, name); }

zeIInstance* zePicture::GetInstance(std::int32_t index) { return Mesh::PartInstances::At(m_Instances, index); }

// Converts from the reference screen to back buffer pixels. On a 1920 x 1080 buffer sx is 1.5 and
// sy is 1080 / 1024, so position (640, 512) becomes (960, 540). The z of position and size is
// ignored and set to 1; rotation is passed on unchanged.
zeIInstance* zePicture::CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& size,
                                       const Vec3& rotation, std::int32_t minimumElements) {
    if (zeGUIManager::zeGUIStatistics* counters = Counters()) ++counters->pictureInstancesTotal;
    IZelta* root = GetZelta();
    const float sx = static_cast<float>(root->GetWidth()) / kReferenceWidth;
    const float sy = static_cast<float>(root->GetHeight()) * kReferenceHeightScale;
    const Vec3 place{position.x * sx, position.y * sy, 1.0f};
    const Vec3 scale{size.x * sx, size.y * sy, 1.0f};
    return Mesh::PartInstances::Create(
        this, m_Instances, m_Bindings, nullptr, m_Groups.size(),
        [this](std::size_t g) -> Mesh::zeIBillboardMeshData* { return m_Groups[g]->GetBillboardMeshData(); }, name,
        place, scale, rotation, minimumElements);
}

// Only an instance in this picture's list changes the counter and the queues; another pointer goes
// straight to the shared helper. The queues are purged before that call because they hold raw
// pointers to the bindings.
int zePicture::DeleteInstance(zeIInstance* instance) {
    const bool listed = std::find(m_Instances.begin(), m_Instances.end(), instance) != m_Instances.end();
    if (listed) {
        if (zeGUIManager::zeGUIStatistics* counters = Counters()) --counters->pictureInstancesTotal;
        // A deleted instance must not be drawn by a GUI pass still to come.
        for (std::vector<zeBinding*>* queue : {&m_Queue1, &m_Queue2})
            std::erase_if(*queue, [instance](const zeBinding* b) { return b->instance == instance; });
    }
    // The queues here hold bindings rather than instances and are already purged, so the helper
    // gets an empty list.
    std::vector<zeIInstance*> noQueue;
    return Mesh::PartInstances::Delete(instance, m_Instances, m_Bindings, noQueue, nullptr);
}

// Eye 2 selects the second queue and any other value the first. The result is a copy, so changing
// it does not affect what is drawn.
std::vector<zeIInstance*> zePicture::GetQueue(std::int32_t eye) const {
    std::vector<zeIInstance*> instances;
    for (const zeBinding* binding : eye == 2 ? m_Queue2 : m_Queue1) instances.push_back(binding->instance);
    return instances;
}

int zePicture::AttachRender(zeIEventManager* hub, std::uint32_t group) {
    hub->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zePicture::Render>(this), this, group, kUnlimitedLifetime,
                       0.0f, -1, true);
    return 1;
}

int zePicture::ApplyStates(std::uint32_t) {
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    states->SetCullMode(2);
    states->SetPassFlag(0);
    states->SetZFunc(4);
    return 1;
}

// Without groups nothing is queued, which also keeps the null pass entries of a picture that found
// no material from being used below.
int zePicture::QueueInstance(zeBinding& binding) {
    zeIInstance* instance = binding.instance;
    if (m_Groups.empty()) return 1;
    // A draw distance of 0 means no limit. Otherwise the first element of the first group stands
    // for the whole instance, and one exactly at the limit is still drawn. With no camera or no
    // element the test is skipped and the instance is queued.
    if (m_DrawDistance != 0.0f) {
        zeICamera* camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
        zeIGroup* group = instance->GetGroupCount() > 0 ? instance->GetGroup(0) : nullptr;
        zeIElement* element = group && group->GetElementCount() > 0 ? group->GetElement(0) : nullptr;
        if (camera && element && Distance(*element->GetWorldPosition(), camera->GetPosition()) > m_DrawDistance)
            return 1;
    }
    IZelta* root = GetZelta();
    const bool second = root->GetStereoEye() == 2;
    // Rendered again before the GUI pass (several scene passes in one frame, or frames without a
    // GUI pass): it is drawn once, and the queue stays as long as the instance list.
    std::uint8_t& queued = binding.queued[second ? 1 : 0];
    if (!queued) {
        queued = 1;
        (second ? m_Queue2 : m_Queue1).push_back(&binding);
    }
    std::uint8_t& armed = second ? m_Armed2 : m_Armed1;
    // One activation serves all instances queued for this eye, so only the first one since the
    // last pass gets beyond this point.
    if (armed) return 1;
    armed = 1;
    zeIEventEntry* entry = second ? m_Pass2 : m_Pass1;
    zeGUIManager* gui = zeGUIManager::GetInstance();
    entry->SetStartTime(root->GetTime());
    gui->ActivateEvent(entry);
    gui->Dispatch(ZE_EVENT_HOUSEKEEPING);
    return 1;
}

// Draws and then resets the state of one eye only; the other eye's queue, flags and armed mark
// wait for their own pass.
int zePicture::OnGUIPass(std::uint32_t) {
    if (IsPending()) Dispatch(ZE_EVENT_HOUSEKEEPING);
    {
        // The braces limit the far plane scope to the dispatch, so it ends as soon as the drawing
        // is done.
        const Mesh::zeFarPlaneScope farPlane(Camera::zeCameraManager::GetInstance()->GetCurrentCamera(),
                                            m_DrawDistance);
        Dispatch(ZE_EVENT_RENDER);
    }
    const bool second = GetZelta()->GetStereoEye() == 2;
    std::vector<zeBinding*>& queue = second ? m_Queue2 : m_Queue1;
    // The flags are reached through the queue, so they are reset before it is cleared. A flag left
    // set would keep its instance from ever being queued again.
    for (zeBinding* binding : queue) binding->queued[second ? 1 : 0] = 0;
    queue.clear();
    (second ? m_Armed2 : m_Armed1) = 0;
    return 1;
}

// For z = -7 the half is 3.5 and the result 3; for z = 40 it is 20, which wraps to 2. An infinite
// or NaN z makes fmod return NaN, which fails the range test and gives 0.
float zePicture::FourthComponent(float z) {
    const float value = std::trunc(std::fmod(std::fabs(z) * 0.5f, 18.0f));
    return value >= 0.0f && value <= 17.0f ? value : 0.0f;
}

// Counts and draws the batch but does not reset it; Render does that afterwards, because it still
// needs the totals to advance its offsets.
void zePicture::Flush(Mesh::zeIBillboardMeshData* data, zeIInstance* instance) {
    if (zeGUIManager::zeGUIStatistics* counters = Counters()) {
        counters->pictureTrianglesRendered += m_Batch.triangles;
        ++counters->pictureRenderCalls;
    }
    Draw(data, instance);
}

int zePicture::Render(std::uint32_t g) {
    if (g >= m_Groups.size()) return 1;
    Mesh::zeIBillboardMeshData* data = m_Groups[g]->GetBillboardMeshData();
    if (!data || data->IsValid() == 0) return 1;
    zeGUIManager::zeGUIStatistics* counters = Counters();
    if (counters) ++counters->picturesRendered;
    // At least 1, because the part number below is a remainder by this value.
    const std::int32_t parts = std::max(1, data->GetPartCount());
    const std::int32_t full = data->GetCopyCount() * parts;
    const std::vector<zeBinding*>& queue = GetZelta()->GetStereoEye() == 2 ? m_Queue2 : m_Queue1;
    BeginDraws();
    for (const zeBinding* binding : queue) {
        zeIInstance* instance = binding->instance;
        if (!instance->GetVisible()) continue;
        if (counters) ++counters->pictureInstancesRendered;
        // Everything restarts for each instance, so a batch never mixes quads of two instances.
        m_Batch.count = m_Batch.elements = m_Batch.vertices = m_Batch.triangles = 0;
        m_Batch.startIndex = m_Batch.firstVertex = m_Batch.used = 0;
        zeIGroup* elements = static_cast<int>(g) < instance->GetGroupCount() ? instance->GetGroup(static_cast<int>(g))
                                                                              : nullptr;
        for (int e = 0; elements && e < elements->GetElementCount(); ++e) {
            zeIElement* element = elements->GetElement(e);
            const Vec3 position = element->GetPosition();
            // With several parts, an element's part follows from how many were accepted before it,
            // so skipping one would shift the rest; the loop stops instead. With a single part the
            // hidden quad is just left out.
            if (!element->GetVisible() || position.y == kHiddenY) {
                if (data->GetPartCount() > 1) break;
                continue;
            }
            const auto b = static_cast<std::size_t>(m_Batch.count);
            m_Batch.positions[b] = {position.x, position.y, position.z, FourthComponent(position.z)};
            const Vec3* scale = element->GetScale();
            m_Batch.sizes[b] = {scale->x, scale->y, 1.0f, 1.0f};
            // The parameters go in as A, B, D, C, with D ahead of C.
            m_Batch.cells[b] = {element->GetParameterA(), element->GetParameterB(), element->GetParameterD(),
                                element->GetParameterC()};
            ++m_Batch.count;
            ++m_Batch.elements;
            // The element count runs on across batches, so parts keep cycling: with three parts,
            // elements 1 to 4 use parts 0, 1, 2 and 0.
            const std::int32_t part = (m_Batch.elements - 1) % parts;
            m_Batch.vertices += data->GetPartVertexCount(part);
            m_Batch.triangles += data->GetPartTriangleCount(part);
            // A batch also ends at the last quad of the buffer, and the next starts from the front:
            // with more than ten copies, batches of ten would run past the end.
            const bool last = m_Batch.used + m_Batch.count == full;
            // With 25 quads in the buffer, batches end after 10, 20 and 25 elements, and element
            // 26 uses the first quad again.
            if (m_Batch.count == kBatchSize || last) {
                Flush(data, instance);
                if (last) {
                    m_Batch.startIndex = m_Batch.firstVertex = m_Batch.used = 0;
                } else {
                    // Moves past the quads just drawn. Ten quads of 4 vertices and 2 triangles
                    // each advance the first vertex by 40 and the start index by 60.
                    m_Batch.used += m_Batch.count;
                    m_Batch.firstVertex += m_Batch.vertices;
                    m_Batch.startIndex += 3 * m_Batch.triangles;
                }
                m_Batch.count = m_Batch.vertices = m_Batch.triangles = 0;
            }
        }
        // Draws the remainder that neither filled a batch nor reached the end of the buffer.
        if (m_Batch.count != 0) {
            Flush(data, instance);
            m_Batch.count = 0;
        }
    }
    return 1;
}

}  // namespace Zelta::GUI
