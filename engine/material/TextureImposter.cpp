// The imposter capture of a texture: photographs an entity from several directions into the
// texture's volume and saves it as a DDS file for billboard imposters.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Entity.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/Instance.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/Zelta.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/TexturePlatform.h"
#include "engine/mesh/MeshManager.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "sys/gfx/Device.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/os/Path.h"

namespace Zelta::Material {
namespace {

// A full turn in radians, which TurnTo divides among the views.
constexpr float kTwoPi = 6.2831855f;

// Names must match exactly, case included; an entity not listed is captured at its own size.
// PerimeterTree is the one stretched unevenly, 1.8 in y against 1.5 in x and z.
Vec3 ImposterScale(const std::wstring& name) {
    if (name == L"SmallTree" || name == L"MediumTree" || name == L"PurpleTree") return {2.0f, 2.0f, 2.0f};
    if (name == L"MediumTree2") return {1.5f, 1.5f, 1.5f};
    if (name == L"PerimeterTree") return {1.5f, 1.8f, 1.5f};
    return {1.0f, 1.0f, 1.0f};
}

// The direction of view i of n.
void TurnTo(zeIInstance* instance, std::int32_t i, std::int32_t n) {
    // View 0 faces (0, 0, 1), the direction the capture also resets to. With n = 4, view 1 gives a
    // quarter turn and faces about (1, 0, 0). n must not be zero.
    const float a = static_cast<float>(i) / static_cast<float>(n) * kTwoPi;
    instance->SetDirection(std::sin(a), 0.0f, std::cos(a));
}

// Both formats store blue, green, red and then a fourth byte, so the copy loop can treat them
// alike.
bool IsFourByteFormat(sys::gfx::D3DFORMAT format) {
    return format == sys::gfx::D3DFMT_A8R8G8B8 || format == sys::gfx::D3DFMT_X8R8G8B8;
}

// The serial of the program's imposter captures, 1 for the first. It outlives the managers, so
// that a capture after a new material manager never overwrites an earlier one's file.
std::int32_t NextImposterSerial() {
    static std::int32_t serial = 0;
    return ++serial;
}

// Releases what the capture made, whatever way it ends.
struct CaptureResources {
    // Each pointer stays null until its creation succeeds, so the destructor can run after a
    // failure at any step.
    sys::gfx::ITexture* target = nullptr;
    sys::gfx::ISurface* targetSurface = nullptr;
    sys::gfx::ISurface* depth = nullptr;
    sys::gfx::ISurface* copy = nullptr;
    ~CaptureResources() {
        sys::gfx::SafeRelease(copy);
        sys::gfx::SafeRelease(depth);
        sys::gfx::SafeRelease(targetSurface);
        sys::gfx::SafeRelease(target);
    }
};

}  // namespace

int zeTexturePlatform::RenderImposter(zeIEntity* entity, std::int32_t views, float* extent) {
    using namespace sys::gfx;
    // A zero or negative count is refused here, before it reaches the division in TurnTo or the
    // unsigned comparison with the volume's depth.
    if (!entity || !extent || views <= 0) return 0;
    auto* materials = static_cast<zeMaterialManager*>(GetMaterialManager());
    zeIMeshManager* meshes = GetMeshManager();
    zeIProceduralGardensManager* vegetation = GetProceduralGardensManager();
    zeICameraManager* cameras = Camera::zeCameraManager::GetInstance();
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    Light::zeLightManager* lights = Light::GetLightManager();
    IZelta* root = GetZelta();
    if (!materials || !meshes || !vegetation || !cameras || !lights || !states || !root) return 0;

    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 0;
    // The capture writes n slices of w x 4-byte rows into level 0 of the volume.
    VolumeDesc volumeDesc;
    if (!m_VolumeTexture || FAILED(m_VolumeTexture->GetLevelDesc(0, &volumeDesc)) ||
        volumeDesc.Depth < static_cast<std::uint32_t>(views) || !IsFourByteFormat(volumeDesc.Format) ||
        volumeDesc.Width != m_Width || volumeDesc.Height != m_Height || m_Width == 0 || m_Height == 0)
        return 0;
    const std::uint32_t w = m_Width, h = m_Height;

    zeIInstance* instance =
        entity->CreateInstance(L"Imposter Instance", Vec3{0, 0, 0}, ImposterScale(entity->GetName()), Vec3{0, 0, 0}, 0);
    if (!instance) return 0;
    // Deletes the temporary instance on every return below. It is declared before the capture's
    // surfaces, so those are released first.
    struct InstanceGuard {
        zeIEntity* entity;
        zeIInstance* instance;
        ~InstanceGuard() { entity->DeleteInstance(instance); }
    } instanceGuard{entity, instance};

    // A measuring pass over the same directions as the capture, keeping the widest x and z sizes
    // of the bounding box. The maximum starts from the caller's values, so a larger value passed
    // in survives.
    for (std::int32_t i = 0; i < views; ++i) {
        TurnTo(instance, i, views);
        const BoundingBox box = *instance->GetBoundingBox();
        extent[0] = std::max(extent[0], box.max.x - box.min.x);
        extent[1] = std::max(extent[1], box.max.z - box.min.z);
    }
    instance->SetDirection(0.0f, 0.0f, 1.0f);
    // Only the x size is reduced: 8 becomes 6. Both values are already written for the caller even
    // if a later step fails.
    extent[0] *= 0.75f;

    CaptureResources r;
    // The target and its system-memory copy share size and format because GetRenderTargetData
    // requires both to match.
    if (FAILED(device->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &r.target)) ||
        FAILED(r.target->GetSurfaceLevel(0, &r.targetSurface)))
        return 0;
    if (FAILED(device->CreateDepthStencilSurface(w, h, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, true, &r.depth))) return 0;
    if (FAILED(device->CreateOffscreenPlainSurface(w, h, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &r.copy))) return 0;

    zeICamera* previousCamera = cameras->GetCurrentCamera();
    const BoundingBox box = *instance->GetBoundingBox();
    const Vec3 centre = (box.min + box.max) * 0.5f;
    zeICamera* camera =
        cameras->CreateCamera(L"Imposter Camera", Vec3{centre.x, std::fabs(centre.z), centre.z},
                              Vec3{0.0f, 1.5707964f, 0.0f}, 1.0f, 1400.0f, 1.0471976f, 1.3333334f, 0, nullptr);
    // If no camera could be made, the capture goes on with the current one, and restore has none
    // to delete.
    if (camera) {
        camera->SetOrthographic(10.0f, 20.0f, 1.0f, 1400.0f);
        cameras->SetCurrentCamera(camera);
    }

    // Copied by value, because the next call changes the manager's direction and restore needs the
    // old one.
    const Vec4 light = *states->GetLightDirection();
    // A quarter turn about the y axis: (1, 2, 3) becomes (-3, 2, 1).
    states->SetLightDirection(-light.z, light.y, light.x);

    ISurface* previousTarget = nullptr;
    ISurface* previousDepth = nullptr;
    // Both getters add a reference to the surface they return, which restore gives back.
    device->GetRenderTarget(0, &previousTarget);
    device->GetDepthStencilSurface(&previousDepth);
    // Every exit from here on must call this once. It puts the old target and depth surface back
    // before releasing its references, and makes the previous camera current before deleting the
    // temporary one.
    const auto restore = [&] {
        root->SetPreviewPass(0);
        device->SetRenderTarget(0, previousTarget);
        device->SetDepthStencilSurface(previousDepth);
        SafeRelease(previousTarget);
        SafeRelease(previousDepth);
        Viewport full;
        // A negative size becomes 0; converted directly, -1 would turn into 4294967295.
        full.Width = static_cast<std::uint32_t>(std::max(root->GetWidth(), 0));
        full.Height = static_cast<std::uint32_t>(std::max(root->GetHeight(), 0));
        device->SetViewport(&full);
        states->SetLightDirection(light.x, light.y, light.z);
        cameras->SetCurrentCamera(previousCamera);
        if (camera) cameras->DeleteCamera(camera, 0);
    };

    device->SetRenderTarget(0, r.targetSurface);
    device->SetDepthStencilSurface(r.depth);
    Viewport viewport;
    viewport.Width = w;
    viewport.Height = h;
    // Has to follow SetRenderTarget, which resets the viewport to the whole of the new target.
    device->SetViewport(&viewport);
    // The only failure that returns E_FAIL; the others return 0.
    if (FAILED(device->SetRenderState(D3DRS_FOGENABLE, 0))) {
        restore();
        return E_FAIL;
    }

    LockedBox locked;
    // The level stays locked through all the views, so each exit after this point must unlock it
    // as well as call restore.
    if (FAILED(m_VolumeTexture->LockBox(0, &locked, nullptr, 0))) {
        restore();
        return 0;
    }
    // The copy loop runs through a slice without skipping padding, so rows must be exactly w * 4
    // bytes: 1024 for a width of 256. Padding between slices is allowed, since each slice's start
    // is computed from SlicePitch.
    if (locked.RowPitch != static_cast<std::int32_t>(w * 4) ||
        locked.SlicePitch < locked.RowPitch * static_cast<std::int32_t>(h)) {
        m_VolumeTexture->UnlockBox(0);
        restore();
        return 0;
    }
    root->SetPreviewPass(1);
    auto* destinationBase = static_cast<std::uint8_t*>(locked.pBits);
    // Counts captured views, not attempted ones. If view 1 of 4 fails, views 0, 2 and 3 fill
    // slices 0, 1 and 2.
    std::uint32_t slice = 0;
    for (std::int32_t i = 0; i < views; ++i) {
        TurnTo(instance, i, views);
        if (FAILED(device->BeginScene())) continue;
        // White background, with depth at its farthest value so that the first surface drawn at
        // each pixel passes.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFFu, 1.0f, 0);
        if (zeIEventManager* hub = instance->GetEventManager()) hub->Dispatch(ZE_EVENT_RENDER);
        states->Render();
        meshes->Render(L"");
        vegetation->Render(L"");
        device->EndScene();
        LockedRect source;
        // The target lives in video memory and cannot be locked for reading, so it is first copied
        // to system memory. This comes after EndScene, when the view's drawing has been submitted.
        if (FAILED(device->GetRenderTargetData(r.targetSurface, r.copy)) ||
            FAILED(r.copy->LockRect(&source, nullptr, D3DLOCK_READONLY)))
            continue;
        std::uint8_t* destination = destinationBase + static_cast<std::size_t>(slice) * locked.SlicePitch;
        for (std::uint32_t y = 0; y < h; ++y) {
            // The source may have padded rows, so each row's start is computed from its own pitch,
            // while the destination pointer simply runs on.
            const auto* row =
                static_cast<const std::uint8_t*>(source.pBits) + static_cast<std::size_t>(y) * source.Pitch;
            for (std::uint32_t x = 0; x < w; ++x) {
                destination[0] = row[x * 4 + 0];
                destination[1] = row[x * 4 + 1];
                destination[2] = row[x * 4 + 2];
                // The rendered alpha is dropped and every texel is stored opaque.
                destination[3] = 255;
                destination += 4;
            }
        }
        r.copy->UnlockRect();
        ++slice;
    }
    instance->SetDirection(0.0f, 0.0f, 1.0f);
    // Unlocked before saving, because the saver needs to read the texture itself.
    m_VolumeTexture->UnlockBox(0);
    restore();

    // Taken only once the views are done, so a capture that stopped earlier uses no number. The
    // first one for SmallTree is named SmallTree1.dds; the count is shared by all entities, so a
    // PurpleTree captured next gets 2.
    const std::int32_t serial = NextImposterSerial();
    const std::wstring fileName = entity->GetName() + std::to_wstring(serial) + L".dds";
    TextureLoader::SaveVolumeToFile(sys::os::WideToPath(fileName), ImageFileFormat::Dds, m_VolumeTexture, 0);
    return 1;
}

}  // namespace Zelta::Material
