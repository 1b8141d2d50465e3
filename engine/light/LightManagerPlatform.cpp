/*
 * Runs the device side of two passes: a shadow map drawn by the lights' casters, and an object map
 * that looks straight down on the terrain brush and is copied to system memory. Render binds the
 * shadow target and dispatches the render event; only during that dispatch does DrawShadowCasters
 * draw. It then draws the object map and gives the caller its targets and viewport back. A shadow
 * map drawn by a single pass is kept across frames while the pass's fingerprint stays the same,
 * with m_ShadowContent and the pass counters carrying that knowledge from one frame to the next.
 * ApplyShadowMap binds the result for sampling, making the map first if need be.
 */
#include "engine/light/LightManagerPlatform.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/light/LightMap.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Texture.h"
#include "engine/mesh/MeshManager.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "sys/gfx/Surface.h"
#include "sys/gfx/Texture.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"

namespace Zelta::Light {
namespace {
using namespace sys::gfx;

constexpr D3DCOLOR kClearWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kClearAll = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
constexpr const wchar_t* kObjectMapCameraName = L"Camera ObjectMap";

// Takes a null pointer and leaves one behind, so the release methods can run twice in a row, as
// they do when Shutdown is followed by the destructor.
template <class T>
void ReleaseAndNull(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

bool LinearFilters(IDevice* device, std::uint32_t stage) {
    return SUCCEEDED(device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR)) &&
           SUCCEEDED(device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR)) &&
           SUCCEEDED(device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR));
}

// Fills four registers from first on. After the transpose each register holds one column of the
// matrix, so a shader gets each output component from one dot product.
void UploadTransposed(IDevice* device, std::uint32_t first, const Mat4& matrix) {
    Mat4 transposed;
    sys::math::MatrixTranspose(&transposed, matrix);
    device->SetVertexShaderConstantF(first, transposed.Data(), 4);
}

// The current render target and depth surface, bound again (and released) when it goes.
class TargetKeeper {
public:
    // Both getters add a reference to what they return; the destructor gives it back after binding
    // the surfaces again.
    explicit TargetKeeper(IDevice* device) : m_Device(device) {
        device->GetRenderTarget(0, &m_Target);
        device->GetDepthStencilSurface(&m_Depth);
    }
    // Target 0 cannot be unbound in Direct3D 9, so a null one is skipped. A null depth surface is
    // bound as it is, since that restores a state without depth.
    ~TargetKeeper() {
        if (m_Target) m_Device->SetRenderTarget(0, m_Target);
        m_Device->SetDepthStencilSurface(m_Depth);
        ReleaseAndNull(m_Target);
        ReleaseAndNull(m_Depth);
    }
    TargetKeeper(const TargetKeeper&) = delete;
    TargetKeeper& operator=(const TargetKeeper&) = delete;

private:
    IDevice* m_Device;
    ISurface* m_Target = nullptr;
    ISurface* m_Depth = nullptr;
};

// Binding a target resets the viewport to the whole surface, so this clear reaches every texel.
// The start depth is a parameter because the shadow map begins at 1 and the object map at 0.
void ClearTarget(IDevice* device, ISurface* target, ISurface* depth, float z) {
    device->SetRenderTarget(0, target);
    device->SetDepthStencilSurface(depth);
    device->Clear(0, nullptr, kClearAll, kClearWhite, z, 0);
}

// The high bit says the key is down now; the other bits are masked off.
bool KeyHeld(int key) { return (sys::input::GetInputSource().GetAsyncKeyState(key) & 0x8000) != 0; }
}  // namespace

zeLightManagerPlatform::~zeLightManagerPlatform() { ReleaseDeviceResources(); }

// Sets sizes only and makes no device object. The shadow viewport set here is replaced when
// CreateShadowMap runs.
int zeLightManagerPlatform::Init() {
    zeLightManager::Init();
    const std::uint32_t size = WantedShadowMapSize();
    m_ShadowViewport = {0, 0, size, size, 0.0f, 1.0f};
    m_ObjectMapViewport = {0, 0, kObjectMapSize, kObjectMapSize, 0.0f, 1.0f};
    return 1;
}

void zeLightManagerPlatform::ReleaseDeviceResources() {
    ReleaseAndNull(m_ShadowSurface);
    ReleaseAndNull(m_ShadowTexture);
    ReleaseAndNull(m_ShadowDepth);
    ReleaseAndNull(m_ObjectMapReadBack);
    ReleaseAndNull(m_ObjectMapSurface);
    ReleaseAndNull(m_ObjectMapTexture);
    ReleaseAndNull(m_ObjectMapDepth);
}

// Ends with delete this, so the object has to live on the heap and the caller must not touch it
// afterwards.
int zeLightManagerPlatform::Shutdown() {
    zeLightManager::Shutdown();
    m_ShadowSettings.reset();
    ReleaseDeviceResources();
    delete this;
    return 1;
}

int zeLightManagerPlatform::CreateShadowSettings() {
    // The settings carry the shadow-map size and the geometry's aspect: made even without a device.
    m_ShadowSettings = std::make_unique<Settings>();
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 1;
    ReleaseShadowMap();
    // Lets EnsureShadowMap make a map of the new settings' size at its next call.
    m_ShadowMapMade = false;
    Mat4 zero;
    for (auto& row : zero.m)
        for (float& value : row) value = 0.0f;
    RenderState::zeRenderStateManager::GetInstance()->SetShadowMatrix(zero);
    return 1;
}

int zeLightManagerPlatform::CreateShadowMap() {
    ReleaseShadowMap();
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 1;
    // Set before the creation calls, so a failed creation is not repeated each frame. A missing
    // device returns earlier and leaves the flag as it was.
    m_ShadowMapMade = true;
    const std::uint32_t size = WantedShadowMapSize();
    m_ShadowViewport = {0, 0, size, size, 0.0f, 1.0f};
    // The texture is what shaders sample, its level 0 surface is what the pass draws into.
    // GetSurfaceLevel adds its own reference, so both pointers have to be released.
    if (SUCCEEDED(device->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT,
                                        &m_ShadowTexture)))
        m_ShadowTexture->GetSurfaceLevel(0, &m_ShadowSurface);
    device->CreateDepthStencilSurface(size, size, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, true, &m_ShadowDepth);
    ClearShadowMap(device);
    return 1;
}

// Compares the width of the map as made with the width wanted now: with a 4096 map and shadows
// just switched off, 4096 differs from 1 and a one-texel map replaces it. A map whose texture
// could not be made is not tried again on a change of size.
void zeLightManagerPlatform::EnsureShadowMap() {
    // Turning shadows on or off changes the map's size.
    if (!m_ShadowMapMade || (m_ShadowTexture && m_ShadowViewport.Width != WantedShadowMapSize())) CreateShadowMap();
}

std::uint32_t zeLightManagerPlatform::WantedShadowMapSize() const {
    // Only the value 1 counts as shadows on.
    if (g_Options.shadows != 1) return 1;
    const Settings* settings = GetShadowSettings();
    return static_cast<std::uint32_t>(settings ? settings->m_ShadowMapSize : 4096);
}

void zeLightManagerPlatform::ClearShadowMap(IDevice* device) {
    if (!m_ShadowSurface || !m_ShadowDepth) return;
    TargetKeeper keep(device);
    Viewport saved;
    device->GetViewport(&saved);
    ClearTarget(device, m_ShadowSurface, m_ShadowDepth, 1.0f);
    device->SetViewport(&saved);
    // Recorded so that Render clears once when the last caster goes, and not again in each further
    // frame without casters.
    m_ShadowContent = ShadowContent::Clear;
}

// The callback may run twice in one call, first to be folded and then to be drawn, so it has to
// issue the same device calls both times.
void zeLightManagerPlatform::DrawShadowCasters(const std::function<void()>& draw) {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    if (!device || !m_HasShadowTarget) return;
    if (++m_ShadowPassesThisFrame > 1) {
        // A second light adds to the map: no single fingerprint stands for it any more.
        draw();
        m_ShadowContent = ShadowContent::Mixed;
        return;
    }
    // The map is the target now. Left on a sampler by the last frame's scene, it would fold a new
    // version into each fingerprint as it is drawn, and a still scene would never keep its map.
    for (std::uint32_t sampler = 0; sampler < kSamplerCount; ++sampler) {
        // GetTexture adds a reference, which is released in every round, whether or not the
        // texture is the shadow map.
        IBaseTexture* bound = nullptr;
        device->GetTexture(sampler, &bound);
        if (bound && bound == m_ShadowTexture) device->SetTexture(sampler, nullptr);
        ReleaseAndNull(bound);
    }
    // True when the map holds last frame's one pass and nothing else, so that m_ShadowFingerprint
    // describes all of it.
    const bool held = m_ShadowContent == ShadowContent::Drawn && m_ShadowPassesLastFrame == 1;
    // While the casters hold still, a pass that only folds tells whether the map may be kept;
    // while they move, the map is drawn at once, folding as it goes, and no pass is run twice.
    if (held && m_ShadowStill) {
        device->BeginFingerprint(false);
        draw();
        const std::uint64_t fingerprint = device->EndFingerprint();
        if (fingerprint == m_ShadowFingerprint) return;
        m_ShadowStill = false;
    }
    // The clear waits until here because the return above relies on the old texels still being in
    // the map.
    device->Clear(0, nullptr, kClearAll, kClearWhite, 1.0f, 0);
    device->BeginFingerprint(true);
    draw();
    const std::uint64_t fingerprint = device->EndFingerprint();
    // With an unchanging fingerprint A, frame 1 draws and stores A, frame 2 draws again, finds A
    // and sets the flag, and frame 3 only folds and keeps the map. If frame 4 folds to B, the flag
    // drops and the map is drawn anew.
    m_ShadowStill = held && fingerprint == m_ShadowFingerprint;
    m_ShadowFingerprint = fingerprint;
    m_ShadowContent = ShadowContent::Drawn;
}

// Resets the content to Unknown so that a map made later is not taken for one already drawn.
// m_ShadowMapMade is left alone, so after a bare release it takes CreateShadowMap or new settings
// to get a map back.
int zeLightManagerPlatform::ReleaseShadowMap() {
    m_ShadowContent = ShadowContent::Unknown;
    ReleaseAndNull(m_ShadowSurface);
    ReleaseAndNull(m_ShadowTexture);
    ReleaseAndNull(m_ShadowDepth);
    return 1;
}

int zeLightManagerPlatform::ReleaseObjectMap() {
    ReleaseAndNull(m_ObjectMapReadBack);
    ReleaseAndNull(m_ObjectMapSurface);
    ReleaseAndNull(m_ObjectMapTexture);
    ReleaseAndNull(m_ObjectMapDepth);
    return 1;
}

int zeLightManagerPlatform::CreateObjectMap() {
    ReleaseObjectMap();
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 1;
    if (SUCCEEDED(device->CreateTexture(kObjectMapSize, kObjectMapSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F,
                                        D3DPOOL_DEFAULT, &m_ObjectMapTexture)))
        m_ObjectMapTexture->GetSurfaceLevel(0, &m_ObjectMapSurface);
    device->CreateDepthStencilSurface(kObjectMapSize, kObjectMapSize, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, true,
                                      &m_ObjectMapDepth);
    // GetRenderTargetData needs a system-memory surface of the target's own size and format, so
    // these arguments have to follow those of the texture above.
    device->CreateOffscreenPlainSurface(kObjectMapSize, kObjectMapSize, D3DFMT_R32F, D3DPOOL_SYSTEMMEM,
                                        &m_ObjectMapReadBack);
    return 1;
}

int zeLightManagerPlatform::CreateObjectMapCamera() {
    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 1;
    CreateObjectMap();
    if (m_ObjectMapSurface && m_ObjectMapDepth) {
        TargetKeeper keep(device);
        ClearTarget(device, m_ObjectMapSurface, m_ObjectMapDepth, 0.0f);
    }
    // The frame and projection given here do not shape the map, since RenderObjectMap sets its own
    // before drawing. The name matters: the camera is found by it in every pass.
    m_ObjectMapCamera = Camera::zeCameraManager::GetInstance()->CreateCamera(
        kObjectMapCameraName, Vec3{0, 0, 0}, Vec3{0, 0, 0}, 1.0f, 11400.0f, 1.0471976f, 1.3333334f, 0, nullptr);
    return 1;
}

int zeLightManagerPlatform::ApplyShadowMap(std::uint32_t) {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    if (!device) return 0;
    zeIMaterialManager* materials = GetMaterialManager();
    const std::int32_t stage = materials->GetTextureStageCounter();
    const auto s = static_cast<std::uint32_t>(stage);
    EnsureShadowMap();
    if (m_ShadowTexture) device->SetTexture(s, m_ShadowTexture);
    // On failure the stage counter has not moved, so the next texture takes the same stage. On
    // success with the counter at 3, the map sits on stage 3 and the counter goes to 4.
    if (!LinearFilters(device, s)) return 0;
    materials->SetTextureStageCounter(stage + 1);
    if (zeITexture* staticMap = GetStaticShadowMap()) {
        staticMap->Apply(0);
        UploadTransposed(device, kRegStaticShadowMatrix, *GetLightMatrix());
    }
    return 1;
}

int zeLightManagerPlatform::Render() {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    if (!device) {
        // Scheduled lights still run, so that they unschedule and forget their frame instances;
        // with no target they draw nothing.
        Dispatch(ZE_EVENT_RENDER);
        return 1;
    }
    // Read before any target changes, because binding a target resets the viewport. For the same
    // reason it is set again only after the keeper's scope has closed.
    Viewport saved;
    device->GetViewport(&saved);
    EnsureShadowMap();
    {
        TargetKeeper keep(device);
        const bool hasTarget = m_ShadowSurface && m_ShadowDepth;
        if (hasTarget) {
            // Cleared and drawn only by a caster pass that draws something new.
            device->SetRenderTarget(0, m_ShadowSurface);
            device->SetDepthStencilSurface(m_ShadowDepth);
            device->SetViewport(&m_ShadowViewport);
        }
        // Opens DrawShadowCasters for the length of the dispatch; a call at any other time returns
        // without drawing.
        m_HasShadowTarget = hasTarget;
        m_ShadowPassesThisFrame = 0;
        Dispatch(ZE_EVENT_RENDER);
        m_HasShadowTarget = false;
        // With no caster pass this frame the map would still show the shadows of an earlier one.
        if (hasTarget && m_ShadowPassesThisFrame == 0 && m_ShadowContent != ShadowContent::Clear)
            ClearShadowMap(device);
        m_ShadowPassesLastFrame = m_ShadowPassesThisFrame;
        // The terrain brush reads the object map whether or not there is a shadow map to draw.
        RenderObjectMap();
    }
    device->SetViewport(&saved);
    DumpMaps();
    if (zeILightMap* map = GetLightMap()) UploadTransposed(device, kRegLightMapMatrix, *map->GetMatrix());
    return 1;
}

void zeLightManagerPlatform::DumpMaps() {
    if (!KeyHeld(sys::input::VK_F1)) return;
    // Debug images: failures are of no consequence.
    if (m_ShadowSurface) {
        TextureLoader::SaveSurfaceToFile("shadow_1_LispSM.dds", ImageFileFormat::Dds, m_ShadowSurface);
        TextureLoader::SaveSurfaceToFile("shadow_1_LispSM.tga", ImageFileFormat::Tga, m_ShadowSurface);
    }
    if (m_ObjectMapSurface) TextureLoader::SaveSurfaceToFile("ObjectMap.dds", ImageFileFormat::Dds, m_ObjectMapSurface);
    if (m_ObjectMapReadBack)
        TextureLoader::SaveSurfaceToFile("ObjectMap2.dds", ImageFileFormat::Dds, m_ObjectMapReadBack);
}

// Leaves its own target, depth surface and viewport bound and relies on Render to restore them; a
// caller elsewhere would have to do that itself.
int zeLightManagerPlatform::RenderObjectMap() {
    IZelta* root = GetZelta();
    if (!root->IsObjectMapEnabled()) return 1;
    zeIMeshManager* meshes = GetMeshManager();
    zeIProceduralGardensManager* vegetation = GetProceduralGardensManager();
    zeICameraManager* cameras = Camera::zeCameraManager::GetInstance();
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    if (!meshes || !vegetation || !cameras || !device) return 1;
    if (!m_ObjectMapSurface || !m_ObjectMapDepth || !m_ObjectMapReadBack) return 1;
    // Looked up every pass: a kept pointer would dangle once the camera is deleted. Without the
    // camera or a brush there is nothing to look at, and the last copy stays as it was.
    m_ObjectMapCamera = cameras->FindCamera(kObjectMapCameraName);
    zeObjectMapArea area;
    if (!m_ObjectMapCamera || !m_AreaSource || !m_AreaSource(&area)) return 1;

    // No return may come between this and the matching call with 0 below, or the rest of the frame
    // would run as an object-map pass.
    root->SetObjectMapPass(1);
    device->SetRenderTarget(0, m_ObjectMapSurface);
    device->SetDepthStencilSurface(m_ObjectMapDepth);
    device->SetViewport(&m_ObjectMapViewport);
    device->Clear(0, nullptr, kClearAll, kClearWhite, 0.0f, 0);

    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    const bool passFlag = states->GetPassFlag() != 0;
    states->SetPassFlag(0);
    states->ApplyStates();

    m_SavedCamera = cameras->GetCurrentCamera();
    cameras->SetCurrentCamera(m_ObjectMapCamera);
    // A brush of no area gives no projection: the map stays clear (nothing under the brush).
    const bool hasArea =
        std::isfinite(area.extentX) && std::isfinite(area.extentZ) && area.extentX > 0.0f && area.extentZ > 0.0f;
    // A NaN extent already fails the comparison with 0; the finite test is what stops an infinite
    // one.
    if (hasArea) {
        // From height 1000 with depth limits 1 and 1000, the view spans heights 999 down to 0.
        // Direction and up are tilted by the same 0.0001, which keeps them perpendicular: their
        // dot product is -0.0001 + 0.0001 = 0.
        m_ObjectMapCamera->SetPosition(area.x, 1000.0f, area.z);
        m_ObjectMapCamera->SetDirection(0.0f, -1.0f, 0.0001f);
        m_ObjectMapCamera->SetUp(0.0f, 0.0001f, 1.0f);
        m_ObjectMapCamera->SetOrthographic(area.extentX, area.extentZ, 1.0f, 1000.0f);
        meshes->RenderObjectMap(nullptr);
        vegetation->RenderObjectMap(nullptr);
    }
    cameras->SetCurrentCamera(m_SavedCamera);
    m_SavedCamera = nullptr;
    states->SetPassFlag(passFlag ? 1 : 0);

    // Runs without an area too, so the copy in system memory then reads as clear instead of
    // keeping the last brush's objects.
    device->GetRenderTargetData(m_ObjectMapSurface, m_ObjectMapReadBack);
    root->SetObjectMapPass(0);
    return 1;
}

}  // namespace Zelta::Light
