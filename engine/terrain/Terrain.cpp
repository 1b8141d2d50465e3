/*
 * Draws the terrain by collecting patches first and drawing them later. Each patch instance that
 * receives the render event adds itself to the seen list, and the first one schedules a single
 * draw on the manager. That draw carries out a waiting editor request, then sends the render event
 * through the terrain's own hub, where DrawGroup goes through the list. The list and the scheduled
 * flag last through the water passes and are reset by the draw outside them. Attach must run
 * before CreateInstances, since instances are made from the groups it adds.
 */
#include "engine/terrain/Terrain.h"

#include <algorithm>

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
#include "engine/mesh/MeshPicking.h"
#include "engine/terrain/DescTerrain.h"
#include "engine/terrain/TerrainManager.h"

namespace Zelta::Terrain {
namespace {

zeIRenderStateManager* States() { return RenderState::zeRenderStateManager::GetInstance(); }

// A manager that does not exist counts as disabled.
bool ManagerEnabled() {
    zeTerrainManager* manager = zeTerrainManager::PeekInstance();
    return manager && manager->IsEnabled() != 0;
}

}  // namespace

zeTerrain::zeTerrain(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescTerrain*>(descriptor);
    if (!record) {
        ShowEngineError(L"Terrain constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
    m_HeightMapFile = record->m_HeightMap;
    m_MaterialName = record->m_Material;
    m_AuxFile1 = record->m_AuxMap1;
    m_AuxFile2 = record->m_AuxMap2;
}

// Must be called once the derived object is far enough built: AttachDraw is virtual, and a call
// from zeTerrain's own constructor would reach this class's version instead of an override. The
// order of the registrations is the order of the render chain, so a new step has to be inserted
// where it belongs, not appended.
void zeTerrain::Attach() {
    if (!IsConstructed()) return;
    zeTerrainManager* manager = zeTerrainManager::GetInstance();
    const bool render = manager->IsNoRender() == 0;
    zeIRenderStateManager* states = States();
    auto* statesProcess = dynamic_cast<zeIProcess*>(states);
    const auto subscribe = [&](const zeDelegate& handler, zeIProcess* target) {
        RegisterEvent(ZE_EVENT_RENDER, handler, target, 0, kUnlimitedLifetime, 0.0f, -1, true);
    };
    if (render) subscribe(zeDelegate::Make<&zeIRenderStateManager::PushStates>(states), statesProcess);

    // Without its material (or its geometry) the terrain has no group: it is never drawn or picked.
    zeIMaterial* material = GetMaterialManager()->FindMaterial(m_MaterialName);
    zeTerrainMeshData* data = nullptr;
    if (material) {
        if (auto* process = dynamic_cast<zeIProcess*>(material); process && render) process->RegisterEvents(this);
        data = dynamic_cast<zeTerrainMeshData*>(
            manager->CreateTerrainMeshData(m_Name + L" MD", m_HeightMapFile, m_AuxFile1, m_AuxFile2, 0, nullptr));
    }
    if (data) {
        if (render) {
            data->RegisterEvents(this);
            subscribe(zeDelegate::Make<&zeTerrain::ApplyRenderStates>(this), this);
            subscribe(zeDelegate::Make<&zeIRenderStateManager::ApplyStates>(states), statesProcess);
            AttachDraw(this, 0);
            subscribe(zeDelegate::Make<&zeIRenderStateManager::PopStates>(states), statesProcess);
        }
        m_Groups.push_back(new zeTerrainGroup(material, data, 1, 1));
        const float now = GetZelta()->GetTime();
        const zeDelegate draw = zeDelegate::Make<&zeTerrain::OnManagerRender>(this);
        // Both entries are created inactive, the last argument being false, and wait for
        // OnInstanceRender to arm them. The terrain keeps the pointers and gives the entries back
        // to the manager in its destructor.
        m_ReflectionEntry = manager->CreateEvent(ZE_EVENT_RENDER_REFLECTION, draw, this, 0, 0.0f, now, -1, false);
        m_RefractionEntry = manager->CreateEvent(ZE_EVENT_RENDER_REFRACTION, draw, this, 0, 0.0f, now, -1, false);
    }
    Dispatch(ZE_EVENT_HOUSEKEEPING);
}

// The two water entries hold delegates to this object, so they are removed from the manager before
// anything they would use is deleted. The manager may already be gone, in which case there is
// nothing to remove them from.
zeTerrain::~zeTerrain() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    if (zeTerrainManager* manager = zeTerrainManager::PeekInstance()) {
        for (zeIEventEntry* entry : {m_ReflectionEntry, m_RefractionEntry})
            if (entry) manager->DeleteEvent(entry);
    }
    for (zeTerrainGroup* group : m_Groups) delete group;
    zeTerrainCounters* counters = TerrainCounters();
    for (zeIInstance* instance : m_Instances) {
        if (counters) --counters->instancesTotal;
        delete instance;
    }
    ReleaseEventEntries();
}

// Accepts decimal digits only, so a sign or a space gives -1. The sum is kept in 64 bits and
// tested after each digit, so it cannot overflow: "2147483647" is returned as it is, "2147483648"
// gives -1.
std::int32_t zeTerrain::PatchNumber(const std::wstring& name) {
    if (name.empty()) return -1;
    std::int64_t n = 0;
    for (wchar_t c : name) {
        if (c < L'0' || c > L'9') return -1;
        n = n * 10 + (c - L'0');
        if (n > 0x7FFFFFFF) return -1;
    }
    return static_cast<std::int32_t>(n);
}

// With one group of three patches the instances are named "0", "1" and "2", and the first one's
// element is "0 Group 0 Element 0". DrawGroup turns the instance name back into the patch number,
// so the names must not be changed afterwards. A second call adds another full set of instances.
int zeTerrain::CreateInstances(const std::wstring&, const Vec3& position, const Vec3& rotation, std::int32_t,
                               std::vector<zeIInstance*>* instances) {
    zeTerrainCounters* counters = TerrainCounters();
    for (std::size_t g = 0; g < m_Groups.size(); ++g) {
        zeTerrainMeshData* data = m_Groups[g]->GetTerrainMeshData();
        for (std::int32_t n = 0; n < data->GetPatchCount(); ++n) {
            if (counters) ++counters->instancesTotal;
            // Named by the patch's number in full, however many patches there are.
            const std::wstring name = std::to_wstring(n);
            auto* instance = new zeInstance(name, Vec3{1.0f, 1.0f, 1.0f}, rotation, 1, position);
            m_Instances.push_back(instance);
            // The handlers get this slot as their user value instead of a pointer;
            // OnInstanceRender looks the instance up and does nothing when the slot has none.
            const std::uint32_t slot = m_Slots.Add(instance);
            instance->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeTerrain::OnInstanceRender>(this), this, slot,
                                    kUnlimitedLifetime, 0.0f, -1, true);
            instance->RegisterEvent(ZE_EVENT_PICK, zeDelegate::Make<&zeTerrain::OnInstancePick>(this), this, slot,
                                    kUnlimitedLifetime, 0.0f, -1, true);
            instance->Dispatch(ZE_EVENT_HOUSEKEEPING);

            const std::wstring groupName = name + L" Group " + std::to_wstring(g);
            if (zeIGroup* group = instance->CreateGroup(groupName)) {
                for (std::int32_t part = 0; part < data->GetPartCount(); ++part) {
                    zeIElement* element =
                        group->CreateElement(groupName + L" Element " + std::to_wstring(part), Vec3{}, Vec3{},
                                             *data->GetPatchBounds(n), Vec3{}, Vec3{1.0f, 1.0f, 1.0f}, Vec3{});
                    if (element)
                        element->UpdateTransform(instance->GetPosition(), *instance->GetDirection(), *instance->GetUp(),
                                                 *instance->GetScale(), 1, 1);
                }
            }
            instance->UpdateBoundingBox();
            instance->ComputeCentre();
            if (instances) instances->push_back(instance);
        }
    }
    return 1;
}

// An instance that is not in the list is reported and left alone, not deleted, and the return
// value is 1 in that case too. A found one is taken out of all three containers before it is
// deleted.
int zeTerrain::DeleteInstance(zeIInstance* instance) {
    auto it = std::find(m_Instances.begin(), m_Instances.end(), instance);
    if (it == m_Instances.end()) {
        ShowEngineError(L"Unable to find instance to delete");
        return 1;
    }
    if (zeTerrainCounters* counters = TerrainCounters()) --counters->instancesTotal;
    m_Instances.erase(it);
    // A seen instance must not be drawn once it is gone.
    m_Seen.erase(std::remove(m_Seen.begin(), m_Seen.end(), instance), m_Seen.end());
    m_Slots.Forget(instance);
    delete instance;
    return 1;
}

zePickResult* zeTerrain::Pick(zePickResult* result, const zePickRay& ray) {
    *result = zePickResult{};
    if (zeTerrainCounters* counters = TerrainCounters()) ++counters->raysCollided;
    for (zeTerrainGroup* group : m_Groups) {
        group->GetTerrainMeshData()->IntersectRay(result, ray);
        if (result->hit != 0) return result;
    }
    return result;
}

// Groups are asked in order and the first with ground at the point answers. When none has, the
// height is set to 0 here but slope and normal are not, so callers must test the return value
// before using them.
int zeTerrain::GetHeightAt(float* height, float* slope, float x, float z, Vec3* normal) {
    for (zeTerrainGroup* group : m_Groups)
        if (group->GetTerrainMeshData()->GetHeightAt(height, slope, x, z, normal) == 1) return 1;
    if (height) *height = 0.0f;
    return 0;
}

int zeTerrain::SetEnabled(std::uint8_t enabled) {
    m_Enabled = enabled;
    return 1;
}

int zeTerrain::ReleaseData() {
    for (zeTerrainGroup* group : m_Groups)
        if (group->GetTerrainMeshData()->ReleaseData() == 1) return 1;
    return 0;
}

// ApplyBrushRecord answers 1 even for a mesh without a grid or a brush of no extent, so a 1 does
// not prove that any height changed.
int zeTerrain::BrushApply(std::uint8_t commit) {
    for (zeTerrainGroup* group : m_Groups)
        if (group->GetTerrainMeshData()->BrushApply(commit) == 1) return 1;
    return 0;
}

int zeTerrain::BindingApply(std::uint8_t commit) {
    for (zeTerrainGroup* group : m_Groups)
        if (group->GetTerrainMeshData()->BindingApply(commit) == 1) return 1;
    return 0;
}

zeITerrainMeshData* zeTerrain::GetTerrainMeshData() {
    return m_Groups.empty() ? nullptr : m_Groups.front()->GetTerrainMeshData();
}

int zeTerrain::AttachDraw(zeIEventManager* manager, std::uint32_t group) {
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeTerrain::DrawGroup>(this), this, group,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

int zeTerrain::OnInstanceRender(std::uint32_t slot) {
    zeIInstance* instance = m_Slots.Find(slot);
    if (!instance) return 1;
    // A disabled terrain collects no patches, yet its draw is still scheduled below, so editor
    // requests are carried out even then.
    if (ManagerEnabled() && m_Enabled) m_Seen.push_back(instance);
    if (m_DrawScheduled) return 1;
    m_DrawScheduled = 1;
    zeTerrainManager* manager = zeTerrainManager::GetInstance();
    IZelta* root = GetZelta();
    const float now = root->GetTime();
    // The lifetime is zero and the start is now, unlike the unlimited handlers on the instances,
    // so the draw has to be registered anew after each reset of m_DrawScheduled.
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeTerrain::OnManagerRender>(this), this, 0, 0.0f, now, -1,
                           true);
    if (root->IsWaterEffects() && !m_Groups.empty()) {
        // The flags of the first group decide for the whole terrain.
        const zeTerrainGroup& first = *m_Groups.front();
        // The entries still carry the time at which Attach created them, so the start is moved to
        // now before they are activated.
        const auto arm = [&](zeIEventEntry* entry) {
            if (!entry) return;
            entry->SetStartTime(now);
            manager->ActivateEvent(entry);
        };
        if (first.GetReflect() == 1 && root->IsReflectMeshes() && g_Options.reflectTerrain) arm(m_ReflectionEntry);
        if (first.GetRefract() == 1 && root->IsRefractMeshes() && g_Options.refractTerrain) arm(m_RefractionEntry);
    }
    manager->Dispatch(ZE_EVENT_HOUSEKEEPING);
    return 1;
}

// Pick tests the ray against the whole terrain, not just the patch that got the event, so the slot
// is not needed and several patches under one ray offer the same result.
int zeTerrain::OnInstancePick(std::uint32_t) {
    if (!ManagerEnabled() || !m_Enabled) return 1;
    IZelta* root = GetZelta();
    zePickResult result;
    Pick(&result, *root->GetPickRay());
    // The engine keeps the best offer of everything the ray reached: a miss here must not wipe
    // out a mesh already hit, and a nearer hit replaces a farther one.
    Mesh::zeMeshPickHit offer;
    offer.hit = result.hit;
    offer.distance = result.distance;
    if (Mesh::zeMeshPicking::ShouldStore(*root->GetPickResult(), offer)) root->SetPickResult(result);
    return 1;
}

int zeTerrain::OnManagerRender(std::uint32_t) {
    if (IsPending()) Dispatch(ZE_EVENT_HOUSEKEEPING);
    if (zeTerrainManager* manager = zeTerrainManager::PeekInstance()) {
        // A request waits for the terrain's next draw; both at once: the brush now, the binding at
        // the draw after.
        TerrainSettingsRecord& brush = *manager->GetBrush();
        // The flag is cleared before the work, so a request is carried out once. The record
        // belongs to the manager, so the first terrain to draw takes it.
        if (brush.m_Apply) {
            brush.m_Apply = 0;
            BrushApply(1);
        } else if (brush.m_RefreshOnly) {
            brush.m_RefreshOnly = 0;
            BindingApply(1);
        }
    }
    Dispatch(ZE_EVENT_RENDER);
    IZelta* root = GetZelta();
    // The reflection and refraction passes draw from the same seen list, so they must leave it
    // filled. Clearing the flag along with it lets the next seen patch schedule a new draw.
    if (!root->IsReflectionPass() && !root->IsRefractionPass()) {
        m_Seen.clear();
        m_DrawScheduled = 0;
    }
    return 1;
}

// Runs before the ApplyStates step of the chain. The pass is asked at each draw because the same
// handler serves the shadow map, water and normal passes, and the first two kinds differ in cull
// mode.
int zeTerrain::ApplyRenderStates(std::uint32_t) {
    IZelta* root = GetZelta();
    zeIRenderStateManager* states = States();
    states->SetCullMode(root->IsShadowMapPass() || root->IsReflectionPass() ? 2 : 3);
    states->SetZFunc(4);
    return 1;
}

int zeTerrain::DrawGroup(std::uint32_t g) {
    if (g >= m_Groups.size()) return 1;
    zeTerrainMeshData* data = m_Groups[g]->GetTerrainMeshData();
    if (data->GetDrawEnabled() == 0) return 1;
    zeTerrainCounters* counters = TerrainCounters();
    if (counters) ++counters->terrainsRendered;
    for (zeIInstance* instance : m_Seen) {
        if (!instance->GetVisible()) continue;
        if (counters) ++counters->instancesRendered;
        zeIGroup* group = instance->GetGroup(static_cast<int>(g));
        for (int e = 0; group && e < group->GetElementCount(); ++e) {
            zeIElement* element = group->GetElement(e);
            // The height is compared for exact equality, so an element counts as absent only when
            // its y was set to kAbsentY itself, not to a value computed near it.
            if (!element->GetVisible() || element->GetPosition().y == kAbsentY) continue;
            if (counters) ++counters->renderCalls;
            data->DrawPatch(PatchNumber(instance->GetName()), instance->GetPosition(), *instance->GetScale());
        }
    }
    return 1;
}

}  // namespace Zelta::Terrain
