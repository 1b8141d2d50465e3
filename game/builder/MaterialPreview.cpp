/*
 * Draws a slowly turning mesh in a given material into an offscreen picture and hands out its
 * rows. Build comes first: it makes the mesh, its two instances, the target and the camera, with
 * which UpdatePreview draws a step of the turn and reads the pixels back for ShownRows.
 * OnSceneClosing takes the preview out of the world, and SetMaterial brings it back through
 * JoinWorld. The size that Fit measures is kept between updates.
 */
#include "game/builder/MaterialPreview.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/Instance.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/World.h"
#include "engine/core/Zelta.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/mesh/static/StaticMesh.h"
#include "game/bridge/EditorBridge.h"
#include "game/core/CurrentScene.h"
#include "sys/gfx/Device.h"
#include "sys/gfx/DeviceStateSaver.h"
#include "sys/gfx/Surface.h"
#include "sys/gfx/Texture.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/input/VirtualKeys.h"
#include "sys/os/Path.h"

using Zelta::Vec3;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr int kCaptureKey = sys::input::VK_F1 + 7;  // F8

Zelta::zeICameraManager* Cameras() { return Zelta::Camera::zeCameraManager::GetInstance(); }
Zelta::zeIRenderStateManager* States() { return Zelta::RenderState::zeRenderStateManager::GetInstance(); }

}  // namespace

zeMaterialPreview::~zeMaterialPreview() { ReleaseTargets(); }

void zeMaterialPreview::ReleaseTargets() { m_Target.Release(); }

// Does nothing when already built, and returns 0 without a material, a material name, a mesh
// manager, the mesh or either instance. The result of CreateTargets is not passed on;
// UpdatePreview checks the target itself.
int zeMaterialPreview::Build(Zelta::zeIMaterial* material) {
    if (IsBuilt()) return 1;
    Zelta::zeIMeshManager* meshes = Zelta::Mesh::zeMeshManager::GetInstance();
    if (!material || !meshes || !material->GetName().size()) return 0;
    Zelta::Mesh::zeIStaticMesh* mesh = meshes->CreateStaticMesh(kMeshName, kMeshFile, material->GetName(), nullptr, 0, nullptr);
    if (!mesh) return 0;
    mesh->SetMaterial(material, 1);
    // Drawn in the preview's own pass alone: no reflection, refraction or shadow of it.
    if (mesh->GetMeshGroupCount() > 0)
        if (auto* group = dynamic_cast<Zelta::Mesh::zeIStaticGroup*>(mesh->GetMeshGroup(0))) {
            group->SetReflection(0);
            group->SetRefraction(0);
            group->SetShadows(0);
        }
    // Turned by 30 degrees about x: d = (0, -0.5, 0.8660254), u = (0, -0.8660254, -0.5).
    Zelta::zeIInstance* shown = mesh->CreateInstance(L"Square Preview Instance", Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(0, 0, 0), 0);
    Zelta::zeIInstance* world = mesh->CreateInstance(L"Square Preview Instance", Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(0, 0, 0), 0);
    if (!shown || !world) return 0;
    // The world's instance only registers the sphere with the world; the view never shows it.
    world->SetVisible(0);
    // Just a starting pose: each drawn update sets direction and up anew.
    shown->SetDirection(0.0f, -0.5f, 0.8660254f);
    shown->SetUp(0.0f, -0.8660254f, -0.5f);
    EditorInstanceRecord record;
    record.m_pMesh = mesh;
    record.m_pInstance = shown;
    record.m_pInstance2 = world;
    m_Preview.m_ObjectLists.push_back({record});
    m_Preview.m_CurrentList = 0;
    // The mesh is new, so sizes measured from an earlier one no longer hold.
    m_FitValid = false;
    JoinWorld();
    CreateTargets();
    return 1;
}

namespace {
// Looked up at each use instead of being stored; null when there is no such world.
Zelta::zeIEventManager* PreviewWorld() {
    Zelta::IZelta* root = Zelta::GetZelta();
    return root ? dynamic_cast<Zelta::zeIEventManager*>(root->FindWorld(L"World 1")) : nullptr;
}
}  // namespace

// Adds the hidden instances to the world once. Without a world the flag stays false, so a later
// SetMaterial tries again.
void zeMaterialPreview::JoinWorld() {
    Zelta::zeIEventManager* events = PreviewWorld();
    if (m_InWorld || !events) return;
    for (const auto& list : m_Preview.m_ObjectLists)
        for (const EditorInstanceRecord& record : list)
            if (auto* process = dynamic_cast<Zelta::zeIProcess*>(record.m_pInstance2)) events->AddProcess(process);
    events->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
    m_InWorld = true;
}

// Joining here brings the preview back after OnSceneClosing has taken it out; while it is still in
// the world, that call does nothing.
void zeMaterialPreview::SetMaterial(Zelta::zeIMaterial* material) {
    if (!material) return;
    for (const auto& list : m_Preview.m_ObjectLists)
        for (const EditorInstanceRecord& record : list)
            if (record.m_pMesh) record.m_pMesh->SetMaterial(material, 1);
    JoinWorld();
}

// Cuts the preview's ties before the scene goes: the world instances release their events, and the
// meshes change to the manager's material 0 if there is a base material. Clearing m_InWorld lets
// JoinWorld register the instances again.
void zeMaterialPreview::OnSceneClosing() {
    if (!IsBuilt()) return;
    Zelta::zeIMaterialManager* materials = Zelta::GetMaterialManager();
    Zelta::zeIMaterial* lasting =
        materials && materials->GetBaseMaterialCount() > 0 ? materials->GetMaterial(0) : nullptr;
    Zelta::zeIEventManager* events = m_InWorld ? PreviewWorld() : nullptr;
    for (const auto& list : m_Preview.m_ObjectLists)
        for (const EditorInstanceRecord& record : list) {
            if (auto* process = dynamic_cast<Zelta::zeIProcess*>(record.m_pInstance2); process && events)
                events->ReleaseProcessEvents(process);
            if (record.m_pMesh && lasting) record.m_pMesh->SetMaterial(lasting, 1);
        }
    if (events) events->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
    m_InWorld = false;
}

int zeMaterialPreview::CreateTargets() {
    using namespace sys::gfx;
    // Filled before the device is asked for, so ShownRows has a full black picture even when no
    // target can be made.
    m_Pixels.assign(static_cast<std::size_t>(kSize) * kSize, 0xFF000000u);
    IDevice* device = Zelta::FrameDevice(Zelta::NoDeviceReport::Silent);
    if (!device) return 0;
    if (!m_Target.Create(device, kSize, kSize)) return 0;
    if (Zelta::zeICameraManager* cameras = Cameras())
        m_Camera = cameras->CreateCamera(L"Imposter Camera", Vec3(0, 0, 0), Vec3(0, 0.0001f, 0), 1.0f, 1400.0f,
                                         1.0471976f, 1.3333334f, 0, nullptr);
    return 1;
}

// Takes the largest box extents over 32 steps of a full turn, so that one view size serves the
// whole turn and the picture's scale stays steady. m_CurrentList must be a valid index, which
// UpdatePreview checks beforehand.
float zeMaterialPreview::Fit(float& minY, float& maxY) {
    // The 32 turns depend on the mesh alone: measured again only when it changes.
    if (m_FitValid) {
        minY = m_FitMinY;
        maxY = m_FitMaxY;
        return m_FitSize;
    }
    float width = 0.0f, height = 0.0f;
    // Starting with the limits reversed lets the first box replace both.
    minY = 1000000.0f;
    maxY = -1000000.0f;
    for (EditorInstanceRecord& r : m_Preview.m_ObjectLists[static_cast<std::size_t>(m_Preview.m_CurrentList)]) {
        Zelta::zeIInstance* instance = r.m_pInstance;
        if (!instance) continue;
        for (int i = 0; i < 32; ++i) {
            const float a = static_cast<float>(i) * 0.03125f * kTwoPi;
            instance->SetDirection(std::sin(a), 0.0f, std::cos(a));
            const Zelta::BoundingBox& box = *instance->GetBoundingBox();
            width = std::max({width, box.max.x - box.min.x, box.max.z - box.min.z});
            height = std::max(height, box.max.y - box.min.y);
            minY = std::min(minY, box.min.y);
            maxY = std::max(maxY, box.max.y);
        }
        instance->SetDirection(0.0f, 0.0f, 1.0f);
    }
    // Adds a margin of 5 percent: height 10 and width 12 give max(10, 9) * 1.05 = 10.5, while a
    // width of 20 would give 15.75.
    m_FitSize = std::max(height, 0.75f * width) * 1.05f;
    m_FitMinY = minY;
    m_FitMaxY = maxY;
    m_FitValid = true;
    return m_FitSize;
}

// Having no open scene counts as success with nothing drawn; a missing target, camera, list or
// manager gives 0.
int zeMaterialPreview::UpdatePreview(bool skipMeshPass) {
    using namespace sys::gfx;
    if (!CurrentScene()) return 1;
    // No target or depth surface (or no preview yet): no picture.
    if (!IsBuilt() || !m_Target.IsReady() || !m_Camera) return 0;
    if (m_Preview.m_CurrentList < 0 || m_Preview.m_CurrentList >= static_cast<std::int32_t>(m_Preview.m_ObjectLists.size()))
        return 0;
    Zelta::zeICameraManager* cameras = Cameras();
    Zelta::zeIRenderStateManager* states = States();
    Zelta::IZelta* root = Zelta::GetZelta();
    Zelta::zeIMeshManager* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    IDevice* device = Zelta::FrameDevice(Zelta::NoDeviceReport::Silent);
    if (!cameras || !states || !root || !meshes || !device) return 0;

    float minY = 0.0f, maxY = 0.0f;
    const float size = Fit(minY, maxY);

    // Everything borrowed here goes back on every way out.
    Zelta::zeICamera* previousCamera = cameras->GetCurrentCamera();
    // Halfway up the measured range: limits of -10 and 30 put the camera at 10. The view is
    // orthographic, so the distance of 200 matters for the depth range and not for the size.
    m_Camera->SetPosition(0.0f, minY + (maxY - minY) * 0.5f, -200.0f);
    m_Camera->SetOrthographic(size, size, 1.0f, 1400.0f);
    cameras->SetCurrentCamera(m_Camera);
    // A copy of the values, so that the next call cannot change what is put back later.
    const Zelta::Vec4 light = *states->GetLightDirection();
    states->SetLightDirection(0.0f, -0.7071f, -0.7071f);
    // The frame's fog would tint the picture.
    DeviceStateSaver fog(device);
    // Called by hand on the failure path and again after drawing; a return added between the two
    // needs it as well.
    const auto restore = [&] {
        root->SetPreviewPass(0);
        fog.Restore();
        states->SetLightDirection(light.x, light.y, light.z);
        cameras->SetCurrentCamera(previousCamera);
    };
    const zeOffscreenScope target(device, m_Target);
    if (FAILED(fog.SetRenderState(D3DRS_FOGENABLE, 0))) {
        restore();
        return E_FAIL;
    }
    states->SetShadowMatrix(Zelta::Mat4{});
    root->SetPreviewPass(1);
    // A revolution is 32 units, matching the steps in Fit, so 0.1 is about 1.1 degrees and a
    // revolution takes about 320 updates.
    m_Turn += 0.1f;
    if (m_Turn >= 32.0f) m_Turn = 0.0f;

    // If the scene cannot begin, m_Pixels keeps the previous picture and the settings are still
    // put back.
    if (SUCCEEDED(device->BeginScene())) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        const float a = m_Turn * 0.03125f * kTwoPi;
        for (EditorInstanceRecord& r : m_Preview.m_ObjectLists[static_cast<std::size_t>(m_Preview.m_CurrentList)]) {
            if (!r.m_pInstance) continue;
            r.m_pInstance->SetDirection(std::sin(a), 0.0f, std::cos(a));
            // Draws the object upside down, which the reversed row order of ShownRows makes up
            // for.
            r.m_pInstance->SetUp(0.0f, -1.0f, 0.0f);
            // The event goes straight to the instance's own event manager and not through the
            // world.
            if (Zelta::zeIEventManager* hub = r.m_pInstance->GetEventManager()) hub->Dispatch(Zelta::ZE_EVENT_RENDER);
        }
        states->Render();
        if (!skipMeshPass) meshes->Render(L"");
        device->EndScene();
        // Comes after EndScene, when the drawing is complete.
        m_Target.ReadRows(device, m_Pixels);
    }
    restore();

    // The capture number is never advanced: every capture overwrites the same file.
    if (m_SaveKeyDown || IsKeyDown(kCaptureKey))
        if (FAILED(TextureLoader::SaveSurfaceToFile(sys::os::WideToPath(L"ImposterTest_0.dds"), ImageFileFormat::Dds,
                                                    m_Target.GetSurface())))
            return 0;
    return 1;
}

// Reverses the order of the rows, not the pixels within a row: of four rows, stored row 3 comes
// out as row 0. The result is a copy, and an empty m_Pixels gives an empty one.
std::vector<std::uint32_t> zeMaterialPreview::ShownRows() const {
    std::vector<std::uint32_t> rows(m_Pixels.size());
    const std::size_t width = static_cast<std::size_t>(kSize);
    const std::size_t height = m_Pixels.size() / width;
    for (std::size_t y = 0; y < height; ++y)
        std::copy_n(m_Pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * width), width,
                    rows.begin() + static_cast<std::ptrdiff_t>(y * width));
    return rows;
}
