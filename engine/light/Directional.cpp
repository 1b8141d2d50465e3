/*
 * Turns the rendering of the light's instances into one shadow pass. An instance's render event
 * reaches Schedule through its hook, which lists the instance and activates the entry on the light
 * manager; that entry calls Update, which dispatches the light's own render event. The handlers
 * set the cull mode, apply the states, draw the casters with the camera's matrices swapped for the
 * light's, and count batches. They share the frame list, which Update empties afterwards.
 * SetUpShadowPass has to run first, since it makes the subscriptions and the entry.
 */
#include "engine/light/Directional.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EngineError.h"
#include "engine/core/Group.h"
#include "engine/core/Element.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/light/DescDirectional.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/light/LispsmContext.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"

namespace Zelta::Light {
namespace {
// Elements placed at exactly this height are left out by CountBatches; the value is exact as a
// float, so == works.
constexpr float kHiddenY = -100000.0f;
constexpr std::int32_t kBatchSize = 8;

zeIRenderStateManager* States() { return RenderState::zeRenderStateManager::GetInstance(); }
zeICamera* CurrentCamera() { return Camera::zeCameraManager::GetInstance()->GetCurrentCamera(); }
}  // namespace

zeDirectional::zeDirectional(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescDirectional*>(descriptor);
    // A null descriptor ends here too, because dynamic_cast of null gives null. The failure mark
    // is what keeps the derived constructor from setting up the shadow pass.
    if (!record) {
        ShowEngineError(L"Directional constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
    m_Colour = record->m_Colour;
}

zeDirectional::~zeDirectional() {
    // The shadow entry lives on the light manager's hub: it must never call a light that is gone.
    if (m_ShadowEntry)
        if (zeLightManager* manager = zeLightManager::PeekInstance()) manager->DeleteEvent(m_ShadowEntry);
    m_ShadowEntry = nullptr;
    Dispatch(ZE_EVENT_SHUTDOWN);
    m_FrameInstances.clear();
    m_Instances.clear();
}

void zeDirectional::SetUpShadowPass() {
    zeLightManager* manager = GetLightManager();
    GetMaterialManager();
    zeIRenderStateManager* states = States();
    // Subscription order is the order of work: cull mode, ApplyStates, then the shadow render and
    // batch counter from AttachEvents. Moving ApplyStates ahead of the cull mode would apply the
    // states before this pass has chosen its own.
    RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeDirectional::ApplyCullMode>(this), this, 0, kUnlimitedLifetime,
                  0.0f, -1, true);
    RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeIRenderStateManager::ApplyStates>(states),
                  dynamic_cast<zeIProcess*>(states), 0, kUnlimitedLifetime, 0.0f, -1, true);
    if (manager)
        m_ShadowEntry = manager->CreateEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeDirectional::Update>(this), this, 0,
                                             0.0f, GetZelta()->GetTime(), -1, false);
    // Virtual, and run from the derived constructor, so an override there is the one reached.
    AttachEvents(this, 0);
    Dispatch(ZE_EVENT_HOUSEKEEPING);
}

int zeDirectional::AttachEvents(zeIEventManager* manager, std::uint32_t userValue) {
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeDirectional::RenderShadow>(this), this, userValue,
                           kUnlimitedLifetime, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeDirectional::CountBatches>(this), this, userValue,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

zeIInstance* zeDirectional::FindInstance(const std::wstring& name) {
    for (const zeOwnedInstance& owned : m_Instances)
        if (owned.instance->GetName() == name) return owned.instance.get();
    return nullptr;
}

zeIInstance* zeDirectional::GetInstance(std::int32_t index) {
    if (index < 0 || index >= GetInstanceCount()) return nullptr;
    return m_Instances[static_cast<size_t>(index)].instance.get();
}

// The light keeps ownership and the caller gets a plain pointer, valid until DeleteInstance or the
// light's end. Names are not checked for duplicates; FindInstance returns the first match.
zeIInstance* zeDirectional::CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                           const Vec3& rotation, std::int32_t) {
    zeOwnedInstance owned;
    owned.instance = std::make_unique<zeInstance>(name, scale, rotation, 1, position);
    // The hook is on the heap because the render delegate keeps its address, which must not change
    // when m_Instances grows and moves its entries.
    owned.hook = std::make_unique<zeScheduleHook>(zeScheduleHook{this, owned.instance.get()});
    zeInstance* instance = owned.instance.get();
    instance->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeScheduleHook::Run>(owned.hook.get()), this, 0,
                            kUnlimitedLifetime, 0.0f, -1, true);
    instance->Dispatch(ZE_EVENT_HOUSEKEEPING);

    // One element that covers everything, so that the instance is never culled.
    if (zeIGroup* group = instance->CreateGroup(name + L" Group 0")) {
        const BoundingBox everywhere{{-1000000, -1000000, -1000000}, {1000000, 1000000, 1000000}};
        if (zeIElement* element = group->CreateElement(name + L" Group 0" + L" Element 0", Vec3{0, 0, 0}, Vec3{0, 0, 0},
                                                       everywhere, Vec3{0, 0, 0}, Vec3{1, 1, 1}, Vec3{0, 0, 0}))
            element->UpdateTransform(instance->GetPosition(), *instance->GetDirection(), *instance->GetUp(),
                                     *instance->GetScale(), 1, 1);
    }
    instance->UpdateBoundingBox();
    instance->ComputeCentre();
    m_Instances.push_back(std::move(owned));
    return instance;
}

// Null or an instance of another light is reported and changes nothing, yet the result is 1 as
// well, so callers can't tell the cases apart by it.
int zeDirectional::DeleteInstance(zeIInstance* instance) {
    auto it = std::find_if(m_Instances.begin(), m_Instances.end(),
                           [instance](const zeOwnedInstance& owned) { return owned.instance.get() == instance; });
    if (!instance || it == m_Instances.end()) {
        ShowEngineError(L"Unable to find instance to delete");
        return 1;
    }
    // A rendered instance waits in the frame list until the shadow pass: it must not be met there.
    std::erase(m_FrameInstances, instance);
    m_Instances.erase(it);
    return 1;
}

int zeDirectional::SetColour(float red, float green, float blue, float alpha) {
    m_Colour = {red, green, blue, alpha};
    return 1;
}

// Only the first call of a frame activates the entry; later ones just add to the list. Three
// rendered instances give three list entries and one shadow pass.
void zeDirectional::Schedule(zeIInstance* instance) {
    m_FrameInstances.push_back(instance);
    if (m_Scheduled) return;
    m_Scheduled = 1;
    zeLightManager* manager = zeLightManager::PeekInstance();
    if (!manager || !m_ShadowEntry) return;
    m_ShadowEntry->SetStartTime(GetZelta()->GetTime());
    manager->ActivateEvent(m_ShadowEntry);
    manager->Dispatch(ZE_EVENT_HOUSEKEEPING);
}

int zeDirectional::Update(std::uint32_t) {
    if (IsPending()) Dispatch(ZE_EVENT_HOUSEKEEPING);
    // The scheduled flag and the list are reset only after the dispatch. An instance rendered
    // again during the pass is therefore merely appended and then dropped, instead of scheduling
    // another pass from inside this one.
    Dispatch(ZE_EVENT_RENDER);
    m_FrameInstances.clear();
    m_Scheduled = 0;
    return 1;
}

int zeDirectional::ApplyCullMode(std::uint32_t) {
    States()->SetCullMode(3);
    return 1;
}

// Pairs with EndShadowView, which needs the pass flag, view and projection saved here. The eye and
// the light direction must both be set before ComputeLightMatrices, whose results are read right
// after it.
void zeDirectional::BeginShadowView() {
    zeIRenderStateManager* states = States();
    m_SavedPassFlag = states->GetPassFlag();
    states->SetPassFlag(0);
    states->ApplyStates();

    LispsmContext& geometry = GetLightManager()->GetLispsmContext();
    geometry.UpdateEyeFromCamera();
    // Shadows always fall from a light at most about 28 degrees from the vertical.
    const Vec4 light = *states->GetLightDirection();
    // The light vector is reversed and each component clamped, z being negated once more. For a
    // light of (0.5, 0.5, -0.2), dx is -0.5 raised to -0.3, dy is -0.5 lowered to -0.8 and dz is
    // 0.2 cut to 0. The steepest tilt has 0.3 on both x and z against 0.8 on y. The vector is not
    // normalised here.
    const float dx = std::clamp(-light.x, -0.3f, 0.0f);
    const float dy = std::clamp(-light.y, -1.0f, -0.8f);
    const float dz = std::clamp(-light.z, -0.3f, 0.0f);
    geometry.SetLightDirection(static_cast<double>(dx), static_cast<double>(dy), -static_cast<double>(dz));
    geometry.ComputeLightMatrices();

    Mat4 view = ToEngineMatrix(geometry.LightView);
    // Points are row vectors here, so the third column yields view-space z; negating it mirrors
    // the view along its depth axis.
    for (int row = 0; row < 4; ++row) view.m[row][2] = -view.m[row][2];
    Mat4 projection = ToEngineMatrix(geometry.LightProjection);
    RemapDepthRange(projection);

    if (zeICamera* camera = CurrentCamera()) {
        m_SavedView = *camera->GetViewMatrix();
        m_SavedProjection = *camera->GetProjectionMatrix();
        camera->SetViewMatrix(view);
        camera->SetProjectionMatrix(projection);
    }
}

void zeDirectional::EndShadowView() {
    zeIRenderStateManager* states = States();
    LispsmContext& geometry = GetLightManager()->GetLispsmContext();
    zeICamera* camera = CurrentCamera();
    // The camera gets its own matrices back before the rest of the frame uses it.
    if (camera) {
        camera->SetViewMatrix(m_SavedView);
        camera->SetProjectionMatrix(m_SavedProjection);
    }
    Mat4 lightViewProjection = ToEngineMatrix(geometry.LightViewProjection);
    RemapDepthRange(lightViewProjection);
    // Camera space to the light's clip space: x and y in -1..1, depth in 0..1.
    Mat4 inverseView;
    sys::math::MatrixInverse(&inverseView, nullptr, m_SavedView);
    // Multiplied left to right: the inverse view takes a camera-space point to the world, then the
    // light's matrix takes it to clip space.
    states->SetShadowMatrix(inverseView * lightViewProjection);
    states->SetPassFlag(m_SavedPassFlag);
}

int zeDirectional::RenderShadow(std::uint32_t) {
    IZelta* root = GetZelta();
    zeIMeshManager* meshes = GetMeshManager();
    zeIProceduralGardensManager* vegetation = GetProceduralGardensManager();
    zeLightManager* manager = GetLightManager();
    // Leaves before the pass flag or a matrix is touched, so there is nothing to restore.
    if (!root || !meshes || !vegetation || !manager) return 0;
    root->SetShadowMapPass(1);
    // Begin and End run even when no caster is drawn, so the shadow matrix is handed over in each
    // pass, also with shadows switched off.
    BeginShadowView();
    // The editor's "Shadows Enabled": only the value 1 draws the casters.
    if (g_Options.shadows == 1 && manager->HasShadowTarget()) {
        // Copied: a drawn mesh may render one of this light's instances again.
        const std::vector<zeIInstance*> instances = m_FrameInstances;
        manager->DrawShadowCasters([&] {
            for (zeIInstance* instance : instances) {
                if (!instance->GetVisible()) continue;
                meshes->RenderShadowMap(0);
                vegetation->RenderShadow(0);
            }
        });
    }
    EndShadowView();
    root->SetShadowMapPass(0);
    return 1;
}

// Calls DrawBatch once per eight countable elements of the instance's first group and once for the
// remainder: 20 elements give batches of 8, 8 and 4. Other groups are not looked at, and the count
// starts afresh for each instance.
int zeDirectional::CountBatches(std::uint32_t) {
    for (zeIInstance* instance : m_FrameInstances) {
        if (!instance->GetVisible()) continue;
        m_BatchCounter = 0;
        zeIGroup* group = instance->GetGroupCount() > 0 ? instance->GetGroup(0) : nullptr;
        if (!group) continue;
        for (int i = 0; i < group->GetElementCount(); ++i) {
            zeIElement* element = group->GetElement(i);
            if (!element || !element->GetVisible() || element->GetPosition().y == kHiddenY) continue;
            if (++m_BatchCounter == kBatchSize) {
                DrawBatch();
                m_BatchCounter = 0;
            }
        }
        if (m_BatchCounter > 0) {
            DrawBatch();
            m_BatchCounter = 0;
        }
    }
    return 1;
}

}  // namespace Zelta::Light
