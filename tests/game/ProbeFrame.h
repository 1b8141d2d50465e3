#pragma once
// A probe of what the off-screen device draws: a camera made current with full ambient light and
// no sun (so a pixel shows its texture's colour), and a frame of given instances read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/Instance.h"
#include "engine/core/RenderStateManager.h"
#include "engine/mesh/MeshManager.h"
#include "tests/sys/gfx/OffscreenTarget.h"

namespace probe {

// The probe camera at `eye` looking at `target`, made current; its matrices in `view` and
// `projection`.
inline void LookAt(const Zelta::Vec3& eye, const Zelta::Vec3& target, const Zelta::Vec3& up, float fov,
                   Zelta::Mat4& view, Zelta::Mat4& projection) {
    auto* cameras = Zelta::Camera::zeCameraManager::GetInstance();
    Zelta::zeICamera* camera = cameras->CreateCamera(L"Probe", eye, {0, 0, 0}, 1.0f, 5000.0f, fov, 1.0f, 0, nullptr);
    ASSERT_NE(camera, nullptr);
    cameras->SetCurrentCamera(camera);
    sys::math::MatrixLookAtLH(&view, eye, target, up);
    sys::math::MatrixPerspectiveFovLH(&projection, fov, 1.0f, 1.0f, 5000.0f);
    camera->SetViewMatrix(view);
    camera->SetProjectionMatrix(projection);
    Zelta::zeIRenderStateManager* states = Zelta::RenderState::zeRenderStateManager::GetInstance();
    states->SetLightColour({0, 0, 0, 0});
    states->SetAmbientColour({1, 1, 1, 0});
}

// One frame of the instances on black, read back (A8R8G8B8, rows from the top).
inline std::vector<std::uint32_t> DrawInstances(sys::gfx::IDevice* device,
                                                const std::vector<Zelta::zeIInstance*>& instances) {
    for (Zelta::zeIInstance* instance : instances) {
        if (!instance) continue;
        instance->UpdateTransform();
        instance->UpdateBoundingBox();
        instance->GetEventManager()->Dispatch(Zelta::ZE_EVENT_RENDER);
    }
    device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    Zelta::GetMeshManager()->Render(L"");
    device->EndScene();
    return sys::gfx::testing::ReadBackBufferPixels(device);
}

}  // namespace probe
