/*
 * Paints lights additively into an off-screen 512 x 512 target, one quad per light, and then
 * offers that target to materials as a texture. The constructor runs SetUp once, and m_Ready
 * records whether it reached its end. A pass is BeginRender, then DrawLight calls, then EndRender:
 * BeginRender takes over the device's target, viewport and states, and Restore gives them back on
 * the normal path and on BeginRender's own failure paths. m_Rendering ties the two together, so
 * the state push is popped once. Apply stands apart from the pass and binds the painted texture at
 * the next texture stage.
 */
#include "engine/light/LightMapPlatform.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EngineError.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialManager.h"
#include "sys/gfx/IndexBuffer.h"
#include "sys/gfx/Surface.h"
#include "sys/gfx/Texture.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/gfx/VertexBuffer.h"
#include "sys/gfx/VolumeTexture.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/KnownFolders.h"
#include "sys/os/Path.h"
#include "sys/os/Resources.h"
#include "sys/os/Text.h"

namespace Zelta::Light {
namespace {
using namespace sys::gfx;

constexpr const wchar_t* kAttenuationPath = L"Textures/attenuation.tga";
constexpr int kPixelShaderResource = 188;
constexpr int kVertexShaderResource = 189;
// Function keys have consecutive codes, so F1 plus 4 is F5.
constexpr int kKeyF5 = sys::input::VK_F1 + 4;

// Takes the pointer by reference so that the owner's copy is cleared: null is skipped, and a
// second call on the same pointer does nothing.
template <class T>
void ReleaseAndNull(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

void ShowIdError(const wchar_t* text) {
    sys::os::Message message;
    message.text = text;
    message.caption = L"ID Error";
    message.icon = sys::os::MessageIcon::None;
    sys::os::ShowMessage(message);
}

// A missing resource and an empty one both give an empty string, which SetUp treats as a failure.
// The copy into std::string also supplies the terminating null that c_str() needs, which raw
// resource bytes need not have.
std::string ResourceText(int id) {
    const sys::os::Resource* resource = sys::os::FindResource(L"RCDATA", id);
    if (!resource) return {};
    return std::string(resource->data.begin(), resource->data.end());
}

// The high bit of the key state means the key is down now; the low bits are masked off because
// they do not say that.
bool KeyHeld(int key) { return (sys::input::GetInputSource().GetAsyncKeyState(key) & 0x8000) != 0; }

bool LinearFilters(IDevice* device, std::uint32_t stage) {
    return SUCCEEDED(device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR)) &&
           SUCCEEDED(device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR)) &&
           SUCCEEDED(device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR));
}

zeICamera* CurrentCamera() { return Camera::zeCameraManager::GetInstance()->GetCurrentCamera(); }
}  // namespace

zeLightMapPlatform::zeLightMapPlatform() {
    // Without a device nothing is made and m_Ready stays false, so BeginRender refuses every pass.
    if (IDevice* device = FrameDevice(NoDeviceReport::EveryCall)) m_Ready = SetUp(device);
}

// Works after a set-up that stopped anywhere, because pointers it never reached are still null.
// m_Texture and m_Surface are both released, as GetSurfaceLevel adds a reference of its own.
zeLightMapPlatform::~zeLightMapPlatform() {
    ReleaseAndNull(m_Volume);
    ReleaseAndNull(m_Attenuation);
    ReleaseAndNull(m_Texture);
    ReleaseAndNull(m_Surface);
    ReleaseAndNull(m_Depth);
    ReleaseAndNull(m_VertexBuffer);
    ReleaseAndNull(m_IndexBuffer);
    ReleaseAndNull(m_Declaration);
    ReleaseAndNull(m_PixelShader);
    ReleaseAndNull(m_VertexShader);
    ReleaseAndNull(m_SavedTarget);
    ReleaseAndNull(m_SavedDepth);
}

std::uint8_t zeLightMapPlatform::VolumeTexel(std::uint32_t k, std::uint32_t i, std::uint32_t j) {
    // A tent over the slices: k = 0 and 3 give w = 0, k = 1 and 2 give w = 2/3. The Gaussian's
    // width c is then 0.001 for the outer slices and about 0.334 for the inner ones. The 3.0 is
    // kVolumeDepth - 1 and must follow it.
    const double w = 1.0 - std::fabs(2.0 * k / 3.0 - 1.0);
    const double b = 0.001;
    const float c = static_cast<float>(0.001 + 0.49899999995250255 * w);
    const double twoCC = 2.0 * static_cast<double>(c) * static_cast<double>(c);
    // f is the curve's height at radius 1 and h its height at radius 0. They serve to stretch the
    // curve so that it falls to exactly 0 at the rim.
    const double f = std::exp(-(1.0 - b) * (1.0 - b) / twoCC);
    const double h = std::exp(-b * b / twoCC);
    // Maps texels 0 to 255 onto -1 to 1, so the 255 must follow kVolumeSize - 1. No texel lies on
    // the centre: 127 and 128 give about -0.004 and 0.004.
    const float x = 2.0f * static_cast<float>(i) / 255.0f - 1.0f;
    const float y = 2.0f * static_cast<float>(j) / 255.0f - 1.0f;
    const double r = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
    // The clamp is needed at both ends: corners have a radius above 1 and would go negative, and
    // at radius b the curve stands slightly above h. In the outer slices even the texels next to
    // the centre come to about 0.00005, so after the scaling by 255 those slices are all 0.
    const double v = std::clamp((std::exp(-(r - b) * (r - b) / twoCC) - f) / (h - f), 0.0, 1.0);
    return static_cast<std::uint8_t>(v * 255.0);
}

bool zeLightMapPlatform::BuildVolume(IDevice* device) {
    if (FAILED(device->CreateVolumeTexture(kVolumeSize, kVolumeSize, kVolumeDepth, 1, 0, D3DFMT_L8, D3DPOOL_MANAGED,
                                           &m_Volume)))
        return false;
    LockedBox box;
    if (FAILED(m_Volume->LockBox(0, &box, nullptr, 0))) return false;
    auto* bytes = static_cast<std::uint8_t*>(box.pBits);
    // Rows and slices are addressed by the pitches the lock returned, since the driver may pad
    // them beyond 256 and 256 * 256 bytes.
    for (std::uint32_t k = 0; k < kVolumeDepth; ++k)
        for (std::uint32_t i = 0; i < kVolumeSize; ++i)
            for (std::uint32_t j = 0; j < kVolumeSize; ++j)
                bytes[k * static_cast<std::uint32_t>(box.SlicePitch) + i * static_cast<std::uint32_t>(box.RowPitch) +
                      j] = VolumeTexel(k, i, j);
    m_Volume->UnlockBox(0);
    // The dump is for looking at only, and only when asked for: a folder it cannot be written to
    // keeps the map.
    if (const std::filesystem::path dumps = sys::os::DebugDumpFolder(); !dumps.empty())
        TextureLoader::SaveVolumeToFile(dumps / "vol_lm.dds", ImageFileFormat::Dds, m_Volume, 0);
    return true;
}

// Returns at the first failure and keeps what was already made; the destructor releases it. The
// order matters only where one resource needs another, as the surface needs its texture.
bool zeLightMapPlatform::SetUp(IDevice* device) {
    TextureLoadOptions options;
    options.pool = D3DPOOL_MANAGED;
    if (FAILED(TextureLoader::CreateTextureFromFile(device, sys::os::ResolvePath(kAttenuationPath), &m_Attenuation,
                                                    options))) {
        ShowEngineError(sys::os::FormatW(L"Texture did not load: %s\n", std::wstring(kAttenuationPath)));
        return false;
    }
    if (!BuildVolume(device)) return false;

    // A render target has to live in the default pool, unlike the managed textures and buffers
    // around it. The depth surface has the same size because it must cover the whole target.
    if (FAILED(device->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     &m_Texture)) ||
        FAILED(m_Texture->GetSurfaceLevel(0, &m_Surface)) ||
        FAILED(device->CreateDepthStencilSurface(kSize, kSize, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, true, &m_Depth)))
        return false;

    // Four floats of position and two of texture coordinates make 24 bytes. The offset 16 in the
    // vertex declaration and the stride 24 in BeginRender depend on this layout.
    struct QuadVertex {
        float x, y, z, w, u, v;
    };
    static_assert(sizeof(QuadVertex) == 24);
    // The corners go round clockwise with y up, and so do both triangles, 0-1-2 and 0-2-3. That is
    // the winding D3DCULL_CCW in BeginRender keeps, as long as the vertex shader does not mirror
    // the quad.
    const QuadVertex quad[4] = {
        {-1, -1, 0.5f, 0, 0, 0}, {-1, 1, 0.5f, 0, 0, 1}, {1, 1, 0.5f, 0, 1, 1}, {1, -1, 0.5f, 0, 1, 0}};
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    void* data = nullptr;
    // Lock with offset 0 and size 0 maps the whole buffer.
    if (FAILED(device->CreateVertexBuffer(sizeof(quad), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &m_VertexBuffer)) ||
        FAILED(m_VertexBuffer->Lock(0, 0, &data, 0)))
        return false;
    std::copy_n(reinterpret_cast<const std::uint8_t*>(quad), sizeof(quad), static_cast<std::uint8_t*>(data));
    m_VertexBuffer->Unlock();
    if (FAILED(device->CreateIndexBuffer(sizeof(indices), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                         &m_IndexBuffer)) ||
        FAILED(m_IndexBuffer->Lock(0, 0, &data, 0)))
        return false;
    std::copy_n(reinterpret_cast<const std::uint8_t*>(indices), sizeof(indices), static_cast<std::uint8_t*>(data));
    m_IndexBuffer->Unlock();
    const VertexElement elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        kDeclEnd,
    };
    if (FAILED(device->CreateVertexDeclaration(elements, &m_Declaration))) return false;

    const std::string vertexText = ResourceText(kVertexShaderResource);
    if (vertexText.empty() || FAILED(device->CreateVertexShader(vertexText.c_str(), &m_VertexShader))) {
        ShowIdError(L"Vertex Shader did not load");
        return false;
    }
    const std::string pixelText = ResourceText(kPixelShaderResource);
    if (pixelText.empty() || FAILED(device->CreatePixelShader(pixelText.c_str(), &m_PixelShader))) {
        ShowIdError(L"Pixel Shader did not load");
        return false;
    }
    return true;
}

int zeLightMapPlatform::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    // The three delegates are bound to this object, so it must outlive their use. A null manager
    // registers nothing and still returns 1.
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeLightMap::RelayUpdate>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeLightMap::RelayRender>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RESET, zeDelegate::Make<&zeLightMap::RelayReset>(this), this, 0, kUnlimitedLifetime,
                           0.0f, -1, true);
    return 1;
}

int zeLightMapPlatform::Apply() {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    if (!device) return 0;
    zeIMaterialManager* materials = GetMaterialManager();
    // The counter names the next free stage: at 2, the map goes to stage 2 and the counter becomes
    // 3. It moves only after the filters are set, so a failure leaves the stage free for the next
    // user.
    const std::int32_t stage = materials->GetTextureStageCounter();
    const auto s = static_cast<std::uint32_t>(stage);
    if (m_Texture) device->SetTexture(s, m_Texture);
    if (!LinearFilters(device, s)) return 0;
    materials->SetTextureStageCounter(stage + 1);
    return 1;
}

int zeLightMapPlatform::BeginRender() {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    // A set-up that stopped early has nothing to paint with.
    if (!device || !m_Ready) return 0;
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    states->PushStates();
    // Set straight after the push, so that from here on Restore knows there is one PopStates to
    // make.
    m_Rendering = true;
    device->SetRenderState(D3DRS_ZENABLE, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // Source times its alpha plus what is already there: two overlapping lights of 0.25 at alpha 1
    // add up to 0.5. The sum does not depend on the drawing order, short of saturation at 1.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetVertexDeclaration(m_Declaration);
    device->SetVertexShader(m_VertexShader);
    device->SetPixelShader(m_PixelShader);
    device->SetStreamSource(0, m_VertexBuffer, 0, 24);
    device->SetIndices(m_IndexBuffer);

    // The two getters below overwrite these pointers with surfaces that carry a new reference, so
    // a reference still held from before has to be released first.
    ReleaseAndNull(m_SavedTarget);
    ReleaseAndNull(m_SavedDepth);
    device->GetRenderTarget(0, &m_SavedTarget);
    device->GetDepthStencilSurface(&m_SavedDepth);
    IZelta* root = GetZelta();
    // The viewport to return to is built from the root's size, not read from the device. A
    // negative size becomes 0, because the cast to unsigned would turn -1 into 4294967295.
    m_SavedViewport = {0,
                       0,
                       static_cast<std::uint32_t>(std::max(root->GetWidth(), 0)),
                       static_cast<std::uint32_t>(std::max(root->GetHeight(), 0)),
                       0.0f,
                       1.0f};
    // The target comes before the viewport because setting render target 0 resets the viewport to
    // the full target.
    device->SetRenderTarget(0, m_Surface);
    device->SetDepthStencilSurface(m_Depth);
    device->SetViewport(&m_Viewport);
    // The depth surface has no stencil: asking to clear one would fail the whole clear.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    if (zeICamera* camera = CurrentCamera()) {
        m_SavedView = *camera->GetViewMatrix();
        m_SavedProjection = *camera->GetProjectionMatrix();
    }
    // A failure from here on leaves nothing half-set: the update calls no EndRender then.
    if (FAILED(device->BeginScene())) {
        Restore();
        return 0;
    }
    // These run inside the scene, so a failure must call EndScene before Restore changes the
    // target back.
    if (FAILED(device->SetRenderState(D3DRS_FOGENABLE, 0)) || FAILED(device->SetTexture(0, m_Attenuation)) ||
        !LinearFilters(device, 0)) {
        device->EndScene();
        Restore();
        return 0;
    }
    return 1;
}

// Relies on the quad, shaders, blending and attenuation texture BeginRender left bound, so it
// belongs between BeginRender and EndRender. Each Vec4 fills one four-float register, and the
// constants must be set before the draw that reads them.
int zeLightMapPlatform::DrawLight(Vec4 placement, Vec4 colour) {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    if (!device) return 0;
    device->SetVertexShaderConstantF(kRegLightMapPlacement, &placement.x, 1);
    device->SetVertexShaderConstantF(kRegLightMapColour, &colour.x, 1);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<std::uint32_t>(m_VertexCount), 0,
                                 static_cast<std::uint32_t>(m_PrimitiveCount));
    return 1;
}

void zeLightMapPlatform::Restore() {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    // The flag makes a second call, or one without a matching BeginRender, do nothing, which keeps
    // PushStates and PopStates in balance.
    if (!device || !m_Rendering) return;
    m_Rendering = false;
    if (zeICamera* camera = CurrentCamera()) {
        camera->SetViewMatrix(m_SavedView);
        camera->SetProjectionMatrix(m_SavedProjection);
    }
    // Direct3D 9 does not accept a null render target 0, so null is skipped here, while a null
    // depth surface is valid and means none was bound. The viewport follows later because setting
    // the target resets it.
    if (m_SavedTarget) device->SetRenderTarget(0, m_SavedTarget);
    device->SetDepthStencilSurface(m_SavedDepth);
    ReleaseAndNull(m_SavedTarget);
    ReleaseAndNull(m_SavedDepth);
    device->SetViewport(&m_SavedViewport);
    // BeginRender wrote these states straight to the device, so they are set by hand here, to
    // fixed values and not to the ones found before the pass.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_ZENABLE, 1);
    RenderState::zeRenderStateManager::GetInstance()->PopStates();
}

int zeLightMapPlatform::EndRender() {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    if (!device) return 0;
    device->EndScene();
    // A dump that cannot be written is reported by the result, after the device is given back.
    bool dumped = true;
    // Both files are rewritten on each pass that ends while the key is held. If the first save
    // fails, the second is not tried.
    if (KeyHeld(kKeyF5)) {
        dumped = SUCCEEDED(TextureLoader::SaveSurfaceToFile("lm.dds", ImageFileFormat::Dds, m_Surface)) &&
                 SUCCEEDED(TextureLoader::SaveSurfaceToFile("lm.bmp", ImageFileFormat::Bmp, m_Surface));
    }
    Restore();

    // Reloads the shared vertex shader registers after the pass. The light, ambient and fog values
    // are read after Restore has popped the states, so they are the ones in force outside the
    // light map.
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    const float zero[4] = {0, 0, 0, 0};
    const float constants[4] = {1.0f, 0.5f, 0.99f, 0.005f};
    device->SetVertexShaderConstantF(kRegZero, zero, 1);
    device->SetVertexShaderConstantF(kRegConstants, constants, 1);
    device->SetVertexShaderConstantF(kRegLightDirection, &states->GetLightDirection()->x, 1);
    device->SetVertexShaderConstantF(kRegAmbientColour, &states->GetAmbientColour()->x, 1);
    device->SetVertexShaderConstantF(kRegFogRange, &states->GetFogRange()->x, 1);
    return dumped ? 1 : 0;
}

}  // namespace Zelta::Light
