/*
 * Takes one snapshot of the engine's camera per frame and builds both water passes and the surface
 * draw from it. RenderFrame copies the camera, runs RenderPass for refraction and then reflection,
 * and hands the two textures to the surface. The pass objects derive their matrices from the
 * snapshot, and RenderPass lends those to the engine's camera while the managers draw the scene.
 * Init must come before RenderFrame, which uses the pass objects and the surface without checking
 * them.
 */
#include "engine/water/XBoxSample.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/Zelta.h"
#include "engine/mesh/MeshManager.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/terrain/TerrainManager.h"
#include "sys/gfx/Device.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"

namespace Zelta::Water {
namespace {
using namespace sys::gfx;

constexpr int kDumpKey = sys::input::VK_F1 + 3;  // F4

// Set together by the constructor and cleared together by the destructor, so both name the same
// effect and its water.
CXBoxSample* s_CurrentEffect = nullptr;
zeIWater* s_CurrentWater = nullptr;

zeICamera* CurrentCamera() {
    auto* cameras = Camera::zeCameraManager::PeekInstance();
    return cameras ? cameras->GetCurrentCamera() : nullptr;
}

// With row vectors a is applied first and b second, which is why callers pass the view before the
// projection.
Mat4 Product(const Mat4& a, const Mat4& b) {
    Mat4 out;
    sys::math::MatrixMultiply(&out, a, b);
    return out;
}

// A colour channel kept to 0..1 (a value that is not a number counts as 0).
float Unit(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

// Rounds to nearest, so 0.5 gives 127.5 and then 128. The clamp in Unit keeps the result within 8
// bits, so a channel cannot spill into its neighbour when packed.
std::uint32_t Byte(float unit) { return static_cast<std::uint32_t>(std::lround(Unit(unit) * 255.0f)); }

// The managers' answers to the pass: terrains, meshes, vegetation.
void DrawScene(int kind) {
    // Any kind other than kReflectionPass is drawn as refraction; RenderPass makes the same
    // choice.
    const bool reflection = kind == kReflectionPass;
    if (auto* terrains = Terrain::zeTerrainManager::PeekInstance())
        reflection ? terrains->RenderReflection(0) : terrains->RenderRefraction(0);
    if (auto* meshes = Mesh::zeMeshManager::PeekInstance())
        reflection ? meshes->RenderReflection(0) : meshes->RenderRefraction(0);
    // Casting a null pointer yields null, so a manager that does not exist is skipped here as
    // well.
    if (auto* vegetation =
            dynamic_cast<zeIEventManager*>(ProceduralGardens::zeProceduralGardensManager::PeekInstance()))
        vegetation->Dispatch(reflection ? ZE_EVENT_RENDER_REFLECTION : ZE_EVENT_RENDER_REFRACTION);
}

// The high bit means the key is down now, so this stays true for as long as it is held.
bool KeyHeld(int key) { return (sys::input::GetInputSource().GetAsyncKeyState(key) & 0x8000) != 0; }

}  // namespace

CXBoxSample* GetCurrentEffect() { return s_CurrentEffect; }
zeIWater* GetCurrentWater() { return s_CurrentWater; }

const Mat4& CReflection::GetProjection() const { return m_Camera.GetProjection(); }

// Mirrors the world in the plane y = height before the camera's view applies: with height 2, a
// point at y = 5 lands at y = -1. The results are stored, so this has to run again whenever the
// camera or the water level changes.
void CReflection::Reflect(float height) {
    Mat4 mirror;
    sys::math::MatrixReflect(&mirror, sys::math::Plane(0.0f, 1.0f, 0.0f, -height));
    m_View = Product(mirror, m_Camera.GetView());
    m_ViewProjection = Product(m_View, m_Camera.GetProjection());
}

// Refraction looks through the unchanged camera, so it forwards to it and needs no per-frame step
// like Reflect.
const Mat4& CRefraction::GetView() const { return m_Camera.GetView(); }
const Mat4& CRefraction::GetProjection() const { return m_Camera.GetProjection(); }
const Mat4& CRefraction::GetViewProjection() const { return m_Camera.GetViewProjection(); }

CXBoxSample::CXBoxSample(zeIWater* water) : m_Water(water) {
    s_CurrentEffect = this;
    s_CurrentWater = water;
}

CXBoxSample::~CXBoxSample() {
    ReleaseDevice();
    // A newer effect may already have taken over, and destroying an older one must not clear its
    // pointers.
    if (s_CurrentEffect == this) {
        s_CurrentEffect = nullptr;
        s_CurrentWater = nullptr;
    }
}

int CXBoxSample::Init(IDevice* device, std::int32_t width, std::int32_t height) {
    // Headless there is no display mode: the back buffer stands in for it.
    m_Aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) * 1.25f : 1.25f;
    m_NonWater = std::make_unique<CNonWater>();
    m_Reflection = std::make_unique<CReflection>(*this);
    m_Reflection->target.Create(device, kReflectionSize);
    m_Refraction = std::make_unique<CRefraction>(*this);
    m_Refraction->target.Create(device, kRefractionSize);
    m_Surface = std::make_unique<CWater>();
    return m_Surface->Init(device, m_Aspect);
}

// The null checks allow a call before Init. The pass objects themselves stay alive and only their
// device resources go.
void CXBoxSample::ReleaseDevice() {
    if (m_Refraction) m_Refraction->target.Release();
    if (m_Reflection) m_Reflection->target.Release();
    if (m_Surface) m_Surface->Release();
}

void CXBoxSample::CopyCamera() {
    zeICamera* camera = CurrentCamera();
    // Without a camera the values of the last copy, or the initial ones, stay in use.
    if (!camera) return;
    m_View = *camera->GetViewMatrix();
    m_Projection = *camera->GetProjectionMatrix();
    m_ViewProjection = Product(m_View, m_Projection);
    m_CameraPosition = camera->GetPosition();
    m_CameraDirection = *camera->GetDirection();
}

int CXBoxSample::RenderFrame(IDevice* device, const zeWaterData& settings) {
    IZelta* root = GetZelta();
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    if (settings.m_Enabled != 0) {
        CopyCamera();
        // Covers the whole window unless stereo is on, when the viewport now set on the device is
        // kept instead. The clamp matters because a negative size would turn into a huge unsigned
        // one.
        Viewport saved{0,
                       0,
                       static_cast<std::uint32_t>(std::max(root->GetWidth(), 0)),
                       static_cast<std::uint32_t>(std::max(root->GetHeight(), 0)),
                       0.0f,
                       1.0f};
        if (root->IsStereoEnabled()) device->GetViewport(&saved);
        states->ApplyStates();
        // Set only around the pass, so GetCurrentPass returns null outside the two RenderPass
        // calls.
        m_CurrentPass = m_Refraction.get();
        const int refraction = RenderPass(device, settings, kRefractionPass);
        m_CurrentPass = nullptr;
        states->ApplyStates();
        m_CurrentPass = m_Reflection.get();
        // Needs the camera copied above and must precede the pass, which reads the mirrored
        // matrices.
        m_Reflection->Reflect(settings.m_HeightLevel);
        const int reflection = RenderPass(device, settings, kReflectionPass);
        m_CurrentPass = nullptr;
        device->SetViewport(&saved);
        m_Surface->UpdateFrame(settings, m_CameraPosition, m_CameraDirection, root->GetFrameTime());
        // Errors wait until the viewport is back and the surface updated; a refraction error wins
        // over a reflection error, and either skips the draw.
        if (refraction < 0) return refraction;
        if (reflection < 0) return reflection;
    }
    // Also reached when the water is disabled, with the matrices of the last copy; Draw checks the
    // setting itself.
    zeWaterDrawInputs inputs;
    inputs.viewProjection = m_ViewProjection;
    inputs.cameraPosition = m_CameraPosition;
    inputs.reflection = m_Reflection->target.texture;
    inputs.refraction = m_Refraction->target.texture;
    return m_Surface->Draw(device, settings, inputs);
}

// Redirects the device to the pass's target, clears it, draws the scene with the pass's matrices
// and a clip plane at the water, then puts the device and camera back.
int CXBoxSample::RenderPass(IDevice* device, const zeWaterData& settings, int kind) {
    const bool reflection = kind == kReflectionPass;
    zeWaterTarget& target = reflection ? m_Reflection->target : m_Refraction->target;
    // A target that could not be made has nothing to render into.
    if (!target.IsReady()) return 0;
    ICullFrustum& pass = reflection ? static_cast<ICullFrustum&>(*m_Reflection) : *m_Refraction;

    ISurface* savedTarget = nullptr;
    ISurface* savedDepth = nullptr;
    Viewport savedViewport;
    // Direct3D 9 adds a reference to each surface it returns here, which the SafeRelease calls at
    // the end give back.
    device->GetRenderTarget(0, &savedTarget);
    device->GetDepthStencilSurface(&savedDepth);
    device->GetViewport(&savedViewport);
    device->SetRenderTarget(0, target.surface);
    device->SetDepthStencilSurface(target.depth);
    device->SetViewport(&target.viewport);
    const auto& fog = settings.m_WaterFogColour;
    // Reflection starts from opaque black, refraction from the water's fog colour: channels 0.2,
    // 0.4 and 0.6 become 51, 102 and 153, packed as 0xFF336699.
    const D3DCOLOR clear =
        reflection ? 0xFF000000u : 0xFF000000u | Byte(fog[0]) << 16 | Byte(fog[1]) << 8 | Byte(fog[2]);
    // The D16 surface has no stencil: asking to clear one would fail the whole clear.
    const HRESULT cleared = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);

    IZelta* root = GetZelta();
    // Only the value 1 draws the scene; otherwise the target keeps its plain clear colour and is
    // still usable by the surface.
    if ((reflection ? settings.m_ReflectMeshes : settings.m_RefractMeshes) == 1) {
        if (reflection) {
            root->SetReflectionPass(1);
        } else {
            const float underwater[4] = {Unit(fog[0]), Unit(fog[1]), Unit(fog[2]), 1.0f};
            device->SetPixelShaderConstantF(kRegWaterFogColour, underwater, 1);
            root->SetRefractionPass(1);
        }
        zeICamera* camera = CurrentCamera();
        // Held as copies, because the camera's own matrices are replaced for the pass and must be
        // restored afterwards.
        Mat4 savedView, savedProjection;
        if (camera) {
            savedView = *camera->GetViewMatrix();
            savedProjection = *camera->GetProjectionMatrix();
            camera->SetViewMatrix(pass.GetView());
            camera->SetProjectionMatrix(pass.GetProjection());
        }
        float savedPlane[4] = {};
        std::uint32_t savedClipping = 0;
        device->GetClipPlane(0, savedPlane);
        device->GetRenderState(D3DRS_CLIPPLANEENABLE, &savedClipping);
        // Points with a non-negative plane distance are kept. At height 10 reflection uses (0, 1,
        // 0, -10.5) and keeps y >= 10.5, while refraction uses (0, -1, 0, 10.5) and keeps y <=
        // 10.5.
        const float s = reflection ? 1.0f : -1.0f;
        sys::math::Plane plane(0.0f, s, 0.0f, -s * (settings.m_HeightLevel + 0.5f));
        sys::math::PlaneNormalize(&plane, plane);
        Mat4 inverse, inverseTranspose;
        // With vertex shaders Direct3D 9 expects clip planes in clip space, and a plane moves
        // there by the inverse transpose of the view-projection. It must be the pass's own matrix,
        // or the cut would miss the water level.
        sys::math::MatrixInverse(&inverse, nullptr, pass.GetViewProjection());
        sys::math::MatrixTranspose(&inverseTranspose, inverse);
        sys::math::Plane clip;
        sys::math::PlaneTransform(&clip, plane, inverseTranspose);
        const float clipPlane[4] = {clip.a, clip.b, clip.c, clip.d};
        device->SetClipPlane(0, clipPlane);
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
        for (std::uint32_t stage = 0; stage < 2; ++stage) {
            device->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
            device->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
            device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
            device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        }

        DrawScene(kind);

        device->SetClipPlane(0, savedPlane);
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, savedClipping);
        if (camera) {
            camera->SetViewMatrix(savedView);
            camera->SetProjectionMatrix(savedProjection);
        }
        // Clearing both flags is enough for either kind, since a pass sets just one of them.
        root->SetReflectionPass(0);
        root->SetRefractionPass(0);
    }

    // Direct3D 9 does not accept a null render target 0, whereas a null depth surface is valid and
    // means no depth buffer. The viewport follows because setting the target resets it.
    if (savedTarget) device->SetRenderTarget(0, savedTarget);
    device->SetDepthStencilSurface(savedDepth);
    device->SetViewport(&savedViewport);
    SafeRelease(savedTarget);
    SafeRelease(savedDepth);

    // Runs after the old target is bound again, so the texture is no longer being rendered into
    // when it is saved.
    if (KeyHeld(kDumpKey)) {
        const char* name = reflection ? "waterreflection" : "waterrefraction";
        // For looking at only: a folder that cannot be written to keeps the frame going.
        TextureLoader::SaveTextureToFile(std::string(name) + ".dds", ImageFileFormat::Dds, target.texture);
        TextureLoader::SaveTextureToFile(std::string(name) + ".bmp", ImageFileFormat::Bmp, target.texture);
    }
    // A failed clear is reported only now, so the device state has been restored by then.
    return FAILED(cleared) ? cleared : 0;
}

}  // namespace Zelta::Water
