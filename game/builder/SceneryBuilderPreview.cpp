// The scenery builder's preview picture: the current list's objects turning against black under
// an orthographic camera fitted to them, drawn into a render target of their own and read back.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/Instance.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/Zelta.h"
#include "engine/mesh/MeshManager.h"
#include "game/bridge/EditorBridge.h"
#include "game/builder/SceneryBuilder.h"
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
constexpr int kSaveKey = sys::input::VK_F1 + 6;  // F7

Zelta::zeICameraManager* Cameras() { return Zelta::Camera::zeCameraManager::GetInstance(); }
Zelta::zeIRenderStateManager* States() { return Zelta::RenderState::zeRenderStateManager::GetInstance(); }

}  // namespace

void zeSceneryBuilder::ReleasePreviewResources() { m_PreviewTarget.Release(); }

int zeSceneryBuilder::CreateImposterPreview() {
    using namespace sys::gfx;
    m_PreviewPixels.assign(static_cast<std::size_t>(kPreviewWidth) * kPreviewHeight, 0xFF000000u);
    IDevice* device = Zelta::FrameDevice(Zelta::NoDeviceReport::EveryCall);
    if (!device) return 0;
    if (!m_PreviewTarget.Create(device, kPreviewWidth, kPreviewHeight)) return 0;
    // Not the texture imposter's "Imposter Camera": that capture deletes its camera when done,
    // and a name the camera manager already knows gives back the same camera.
    if (Zelta::zeICameraManager* cameras = Cameras())
        m_PreviewCamera = cameras->CreateCamera(L"Builder Preview Camera", Vec3(0, 0, 0), Vec3(0, 0.0001f, 0), 1.0f,
                                                1400.0f, 1.0471976f, 1.3333334f, 0, nullptr);
    return 1;
}

float zeSceneryBuilder::FitPreview(float& minY, float& maxY) {
    float width = 0.0f, height = 0.0f;
    minY = 1000000.0f;
    maxY = -1000000.0f;
    if (!Zelta::g_SceneTable || m_State.m_CurrentList < 0 ||
        m_State.m_CurrentList >= static_cast<std::int32_t>(m_State.m_ObjectLists.size()))
        return 0.0f;
    // The 32 turns' directions, the same for every object.
    float sines[32], cosines[32];
    for (int i = 0; i < 32; ++i) {
        const float a = static_cast<float>(i) * 0.03125f * kTwoPi;
        sines[i] = std::sin(a);
        cosines[i] = std::cos(a);
    }
    for (EditorInstanceRecord& r : m_State.m_ObjectLists[static_cast<std::size_t>(m_State.m_CurrentList)]) {
        Zelta::zeIInstance* instance = r.m_pInstance;
        if (!instance) continue;
        // Fitted upright; the picture's own tilt is given when it is drawn. The first turn is
        // taken last, so that its update also leaves the instance facing +z again.
        // Bit for bit: skipping the call must leave the updates below exactly the same inputs.
        const Vec3 upright(0.0f, 1.0f, 0.0f);
        if (std::memcmp(instance->GetUp(), &upright, sizeof upright) != 0) instance->SetUp(0.0f, 1.0f, 0.0f);
        for (int k = 1; k <= 32; ++k) {
            const int i = k & 31;
            instance->SetDirection(sines[i], 0.0f, cosines[i]);
            const Zelta::BoundingBox& box = *instance->GetBoundingBox();
            width = std::max({width, box.max.x - box.min.x, box.max.z - box.min.z});
            height = std::max(height, box.max.y - box.min.y);
            minY = std::min(minY, box.min.y);
            maxY = std::max(maxY, box.max.y);
        }
    }
    return 1.3f * std::max(0.75f * width, height);
}

int zeSceneryBuilder::UpdatePreview() {
    using namespace sys::gfx;
    if (!CurrentScene()) return 1;
    // Without its target (not made, or no device then) the picture is never drawn.
    if (!m_PreviewTarget.IsReady() || !m_PreviewCamera) return 0;
    Zelta::zeICameraManager* cameras = Cameras();
    Zelta::zeIRenderStateManager* states = States();
    Zelta::IZelta* root = Zelta::GetZelta();
    Zelta::zeIMeshManager* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    IDevice* device = Zelta::FrameDevice(Zelta::NoDeviceReport::Silent);
    if (!cameras || !states || !root || !meshes || !device) return 0;

    float minY = 0.0f, maxY = 0.0f;
    const float size = FitPreview(minY, maxY);
    const float middle = minY <= maxY ? minY + (maxY - minY) * 0.5f : 0.0f;

    // Everything borrowed here goes back on every way out.
    Zelta::zeICamera* previousCamera = cameras->GetCurrentCamera();
    m_PreviewCamera->SetPosition(0.0f, middle, -200.0f);
    m_PreviewCamera->SetOrthographic(size, size, 1.0f, 1400.0f);
    cameras->SetCurrentCamera(m_PreviewCamera);
    const Zelta::Vec4 light = *states->GetLightDirection();
    states->SetLightDirection(0.0f, -0.7071f, -0.7071f);
    // The frame's fog would tint the picture.
    DeviceStateSaver fog(device);
    const Zelta::Mat4 view = *m_PreviewCamera->GetViewMatrix();
    const Zelta::Mat4 projection = *m_PreviewCamera->GetProjectionMatrix();
    const auto restore = [&] {
        root->SetPreviewPass(0);
        m_PreviewCamera->SetViewMatrix(view);
        m_PreviewCamera->SetProjectionMatrix(projection);
        fog.Restore();
        states->SetLightDirection(light.x, light.y, light.z);
        cameras->SetCurrentCamera(previousCamera);
    };

    const zeOffscreenScope target(device, m_PreviewTarget);
    if (FAILED(fog.SetRenderState(D3DRS_FOGENABLE, 0))) {
        restore();
        return E_FAIL;
    }
    states->SetShadowMatrix(Zelta::Mat4{});
    root->SetPreviewPass(1);
    m_PreviewStep += 0.5f;
    if (m_PreviewStep >= 32.0f) m_PreviewStep = 0.0f;

    if (SUCCEEDED(device->BeginScene())) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        const float a = m_PreviewStep * 0.03125f * kTwoPi;
        Zelta::Mat4 tilt;
        sys::math::MatrixRotationAxis(&tilt, Vec3(1, 0, 0), 0.5235988f);
        Vec3 direction(std::sin(a), 0.0f, std::cos(a)), up(0.0f, -1.0f, 0.0f);
        sys::math::Vec3TransformNormal(&direction, direction, tilt);
        sys::math::Vec3TransformNormal(&up, up, tilt);
        if (m_State.m_CurrentList >= 0 &&
            m_State.m_CurrentList < static_cast<std::int32_t>(m_State.m_ObjectLists.size()))
            for (EditorInstanceRecord& r : m_State.m_ObjectLists[static_cast<std::size_t>(m_State.m_CurrentList)]) {
                if (!r.m_pInstance) continue;
                r.m_pInstance->SetDirection(direction.x, direction.y, direction.z);
                r.m_pInstance->SetUp(up.x, up.y, up.z);
                if (Zelta::zeIEventManager* hub = r.m_pInstance->GetEventManager())
                    hub->Dispatch(Zelta::ZE_EVENT_RENDER);
            }
        states->Render();
        meshes->Render(L"");
        device->EndScene();
        m_PreviewTarget.ReadRows(device, m_PreviewPixels);
    }
    restore();
    if (m_Host) m_Host->ShowPreview(m_PreviewPixels, kPreviewWidth, kPreviewHeight);

    if (m_SaveKeyDown || IsKeyDown(kSaveKey))
        if (FAILED(TextureLoader::SaveSurfaceToFile(sys::os::WideToPath(L"ImposterTest_0.dds"), ImageFileFormat::Dds,
                                                    m_PreviewTarget.GetSurface())))
            return 0;
    return 1;
}
