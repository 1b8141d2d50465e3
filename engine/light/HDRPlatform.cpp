/*
 * Redirects the scene into a floating-point texture and turns it into the final image with a chain
 * of full-screen passes. LoadEffect probes formats, loads the effect and has CreateSurfaces
 * allocate the targets; this set is complete or absent, and frames fall back to plain drawing
 * without it. BeginScene keeps the bound target and depth surface, and EndScene shrinks the scene,
 * measures and adapts luminance, extracts highlights, builds bloom and streaks, composes, and puts
 * the kept surfaces back. The passes set textures, filters and sample offsets before they draw,
 * and read what earlier ones wrote.
 */
#include "engine/light/HDRPlatform.h"

#include <utility>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/D3DAppEnumeration.h"
#include "engine/light/HDRSamples.h"
#include "sys/gfx/Effect.h"
#include "sys/gfx/Graphics.h"
#include "sys/gfx/Surface.h"
#include "sys/gfx/Texture.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "sys/os/Path.h"
#include "sys/os/StartFolder.h"

namespace Zelta::Light {

using namespace sys::gfx;
using sys::math::Mat4;
using sys::math::Vec2;
using sys::math::Vec4;

namespace {

constexpr const wchar_t* kEffectFile = L"Effects\\HDR\\HDRLighting.fx";
constexpr int kDumpKey = sys::input::VK_F1 + 3;  // F4

// The field order must match kScreenVertexFVF: a position already in pixels with its rhw, then one
// pair of texture coordinates. DrawScreenQuad passes the struct's size as the vertex stride, so an
// extra field here needs a matching flag there.
struct ScreenVertex {
    float x, y, z, rhw;
    float u, v;
};
constexpr std::uint32_t kScreenVertexFVF = D3DFVF_XYZRHW | D3DFVF_TEX1;

// The level-0 surface of a texture, released when the step ends.
class LevelSurface {
public:
    explicit LevelSurface(ITexture* texture) {
        if (texture) result_ = texture->GetSurfaceLevel(0, &surface_);
    }
    ~LevelSurface() { SafeRelease(surface_); }
    LevelSurface(const LevelSurface&) = delete;
    LevelSurface& operator=(const LevelSurface&) = delete;
    ISurface* get() const { return surface_; }
    HRESULT result() const { return result_; }

private:
    ISurface* surface_ = nullptr;
    // Starts as a failure so that a null texture, for which no call is made, still reports an
    // error to callers that return result().
    HRESULT result_ = E_FAIL;
};

HRESULT FillTextureBlack(IDevice* device, ITexture* texture) {
    LevelSurface surface(texture);
    if (!surface.get()) return surface.result();
    return device->ColorFill(surface.get(), nullptr, 0);
}

void SetFilter(IDevice* device, std::uint32_t sampler, D3DTEXTUREFILTERTYPE min, D3DTEXTUREFILTERTYPE mag) {
    device->SetSamplerState(sampler, D3DSAMP_MINFILTER, min);
    device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, mag);
}

void SetClamp(IDevice* device, std::uint32_t sampler) {
    device->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
}

// A null rectangle switches the test off and leaves the old rectangle in the device, where it has
// no effect until the test is enabled again.
void Scissor(IDevice* device, const Rect* rect) {
    if (rect) device->SetScissorRect(rect);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, rect ? 1u : 0u);
}

// Keeps the earliest failure and turns any success code into S_OK. The second argument is
// evaluated before the call, so in a chain of First(hr, step) the later steps still run after one
// has failed; only the reported code is held.
HRESULT First(HRESULT sofar, HRESULT next) { return FAILED(sofar) ? sofar : (FAILED(next) ? next : S_OK); }

}  // namespace

// --- Construction ----------------------------------------------------------------------------

zeHDRPlatform::zeHDRPlatform() {
    m_avLightPosition[0] = Vec4(4.0f, 2.0f, 18.0f, 1.0f);
    m_avLightPosition[1] = Vec4(11.0f, 2.0f, 18.0f, 1.0f);
    m_avLightIntensity[0] = m_avLightIntensity[1] = Vec4(1.0f, 1.0f, 1.0f, 1.0f);
    // The result is dropped: an object built without a device or an effect file still exists, and
    // BeginScene then leaves the frame on the target already bound. A later LoadEffect call can
    // complete it.
    LoadEffect();
}

zeHDRPlatform::~zeHDRPlatform() {
    // Must come before the effect is destroyed, because it also tells the effect that the device
    // is lost.
    ReleaseSurfaces();
    m_Effect.reset();
    m_Glare.star.streaks.clear();
}

int zeHDRPlatform::SetGlareType(std::int32_t type) {
    if (type < 0 || type >= kGlarePresetCount || !GlarePresets()) return 0;
    // The index is remembered besides the copied preset, because LoadEffect copies the preset
    // again from it each time it runs with a device.
    m_GlareType = type;
    return SUCCEEDED(CopyGlarePreset(m_Glare, GlarePresets()[type])) ? 1 : 0;
}

// --- Effect and targets ----------------------------------------------------------------------

HRESULT zeHDRPlatform::CheckHDRFormats(IDevice* device) {
    IGraphics* d3d = D3DAppGetD3D();
    if (!d3d) return E_FAIL;
    DeviceCreationParameters creation;
    device->GetCreationSettings(&creation);
    const std::uint32_t adapter = creation.AdapterOrdinal;
    const D3DDEVTYPE type = creation.DeviceType;
    DisplayMode mode;
    d3d->GetAdapterDisplayMode(adapter, &mode);
    const D3DAppDeviceSettings settings = D3DAppGetDeviceSettings();

    // The half-float format is preferred when the adapter can render to it. The 32-bit fallback is
    // not probed here; if the device refuses it, creating the luminance textures fails and
    // CreateSurfaces gives up the whole set.
    m_LuminanceFormat = SUCCEEDED(d3d->CheckDeviceFormat(adapter, type, mode.Format, D3DUSAGE_RENDERTARGET,
                                                         D3DRTYPE_TEXTURE, D3DFMT_R16F))
                            ? D3DFMT_R16F
                            : D3DFMT_R32F;

    m_MultiSample = 0;
    m_MultiSampleType = 0;
    m_MultiSampleQuality = 0;
    // There is no early exit, so the highest supported count wins: with 2, 4 and 8 samples
    // accepted, the members end up describing 8. Quality is an index from zero, so a reported 3
    // levels gives 2, the best one.
    for (std::uint32_t samples = 2; samples <= 16; ++samples) {
        std::uint32_t levels = 0;
        if (SUCCEEDED(d3d->CheckDeviceMultiSampleType(adapter, type, D3DFMT_A16B16G16R16F, settings.pp.Windowed,
                                                      static_cast<D3DMULTISAMPLE_TYPE>(samples), &levels))) {
            m_MultiSample = 1;
            m_MultiSampleType = static_cast<std::int32_t>(samples);
            m_MultiSampleQuality = levels > 0 ? static_cast<std::int32_t>(levels - 1) : 0;
        }
    }
    // A depth format counts only if the adapter offers it for the current display mode and it can
    // also be paired with the floating-point colour target. CreateSurfaces picks among these
    // results for the multisampled depth buffer.
    auto usable = [&](D3DFORMAT depth) -> std::uint8_t {
        return SUCCEEDED(d3d->CheckDeviceFormat(adapter, type, mode.Format, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                                depth)) &&
               SUCCEEDED(d3d->CheckDepthStencilMatch(adapter, type, mode.Format, D3DFMT_A16B16G16R16F, depth));
    };
    m_DepthD16 = usable(D3DFMT_D16);
    m_DepthD32 = usable(D3DFMT_D32);
    m_DepthD24X8 = usable(D3DFMT_D24X8);
    return S_OK;
}

int zeHDRPlatform::LoadEffect() {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    // Success is 1 and failure is a negative HRESULT, so callers have to test with FAILED or
    // compare with 1; a test for non-zero would take an error for success.
    if (!device) return E_FAIL;

    // The scene target carries the antialiasing; the back buffer itself is never multisampled.
    // Only with a Direct3D object: an enumeration made without one would stay empty.
    if (D3DAppEnumeration* enumeration = D3DAppGetD3D() ? D3DAppGetEnumeration() : nullptr) {
        enumeration->SetPossibleMultisampleTypeList({D3DMULTISAMPLE_NONE});
        enumeration->SetMultisampleQualityMax(0);
    }
    CheckHDRFormats(device);
    if (GlarePresets()) CopyGlarePreset(m_Glare, GlarePresets()[m_GlareType]);

    if (m_Effect) {
        // A resize: the loaded effect is kept and only told that the device is back.
        m_Effect->OnResetDevice();
    } else {
        // The program's data is under its start folder, wherever it was started from; the media
        // search (the working folder and its parents, the executable's folder) comes after.
        std::error_code error;
        std::filesystem::path path = sys::os::ResolvePath(kEffectFile, sys::os::StartFolder());
        if (sys::os::StartFolder().empty() || !std::filesystem::is_regular_file(path, error)) {
            std::wstring found;
            const HRESULT searched = D3DAppFindMediaFile(&found, kEffectFile);
            if (FAILED(searched)) return searched;
            path = sys::os::ResolvePath(found, std::filesystem::current_path(error));
        }
        HRESULT hr = Effect::CreateFromFile(device, path, Effect::ProgramsBeside(path), m_Effect, &m_EffectError);
        if (FAILED(hr)) {
            // Leaves no half-made effect behind: BeginScene, EndScene and Update test this
            // pointer, and the next LoadEffect takes the loading branch again instead of the
            // resize branch.
            m_Effect.reset();
            return hr;
        }
    }
    // The 1 that CreateSurfaces returns on success is not negative, so it passes the FAILED test.
    // On failure the effect stays loaded, and a later call only has to make the targets.
    const HRESULT hr = CreateSurfaces();
    if (FAILED(hr)) return hr;
    m_Effect->SetFloat("g_fBloomScale", 1.0f);
    m_Effect->SetFloat("g_fStarScale", 0.5f);
    return 1;
}

void zeHDRPlatform::ReleaseTextures() {
    SafeRelease(m_TexScene);
    SafeRelease(m_TexSceneScaled);
    SafeRelease(m_TexBrightPass);
    SafeRelease(m_TexAdaptedLuminanceCur);
    SafeRelease(m_TexAdaptedLuminanceLast);
    SafeRelease(m_TexStarSource);
    SafeRelease(m_TexBloomSource);
    // The loops take references so that SafeRelease works on the array elements themselves and not
    // on copies of the pointers.
    for (ITexture*& t : m_apTexBloom) SafeRelease(t);
    for (ITexture*& t : m_apTexStar) SafeRelease(t);
    for (ITexture*& t : m_apTexToneMap) SafeRelease(t);
}

// Direct3D 9 refuses to reset a device while default-pool resources are alive, so the targets and
// the surfaces kept by BeginScene all go here. The effect itself survives: it is told of the loss,
// and LoadEffect tells it when the device is back.
int zeHDRPlatform::ReleaseSurfaces() {
    if (m_Effect) m_Effect->OnLostDevice();
    SafeRelease(m_pFloatMSRT);
    SafeRelease(m_pFloatMSDS);
    SafeRelease(m_pSurfHDR);
    SafeRelease(m_pSurfLDR);
    SafeRelease(m_pSurfDS);
    ReleaseTextures();
    return 1;
}

// The passes use these textures without checking them one by one, so a single missing one disables
// HDR for the frame. The multisampled pair is left out because the chain also runs without it,
// with the scene drawn straight into m_TexScene.
bool zeHDRPlatform::HasSurfaces() const {
    if (!m_TexScene || !m_TexSceneScaled || !m_TexBrightPass || !m_TexAdaptedLuminanceCur ||
        !m_TexAdaptedLuminanceLast || !m_TexStarSource || !m_TexBloomSource)
        return false;
    for (ITexture* t : m_apTexBloom)
        if (!t) return false;
    for (ITexture* t : m_apTexStar)
        if (!t) return false;
    for (ITexture* t : m_apTexToneMap)
        if (!t) return false;
    return true;
}

int zeHDRPlatform::CreateSurfaces() {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    if (!device) return E_FAIL;
    // Targets left from an earlier call are replaced, never leaked.
    SafeRelease(m_pFloatMSRT);
    SafeRelease(m_pFloatMSDS);
    ReleaseTextures();

    const SurfaceDesc* backBuffer = D3DAppGetBackBufferSurfaceDesc();
    const std::uint32_t w = backBuffer ? backBuffer->Width : 0, h = backBuffer ? backBuffer->Height : 0;

    // Multisampling needs a colour and a depth surface with the same sample type and quality. If
    // no depth format fits or either creation fails, both are dropped and the flag is cleared, and
    // it stays cleared until CheckHDRFormats probes again. The texture set below is made either
    // way.
    if (m_MultiSample) {
        D3DFORMAT depth = D3DFMT_UNKNOWN;
        if (m_DepthD16)
            depth = D3DFMT_D16;
        else if (m_DepthD32)
            depth = D3DFMT_D32;
        else if (m_DepthD24X8)
            depth = D3DFMT_D24X8;
        if (depth == D3DFMT_UNKNOWN) {
            m_MultiSample = 0;
        } else {
            const auto type = static_cast<D3DMULTISAMPLE_TYPE>(m_MultiSampleType);
            const auto quality = static_cast<std::uint32_t>(m_MultiSampleQuality);
            if (FAILED(device->CreateRenderTarget(w, h, D3DFMT_A16B16G16R16F, type, quality, false, &m_pFloatMSRT)) ||
                FAILED(device->CreateDepthStencilSurface(w, h, depth, type, quality, true, &m_pFloatMSDS))) {
                SafeRelease(m_pFloatMSRT);
                SafeRelease(m_pFloatMSDS);
                m_MultiSample = 0;
            }
        }
    }

    // Rounded down to a multiple of 8 so that the quarter and eighth sizes below divide exactly. A
    // 1366x768 back buffer gives a crop of 1360x768, a scaled scene of 340x192 and a final bloom
    // texture of 170x96.
    m_CropWidth = static_cast<std::int32_t>(w - w % 8);
    m_CropHeight = static_cast<std::int32_t>(h - h % 8);
    const std::uint32_t cw = static_cast<std::uint32_t>(m_CropWidth), ch = static_cast<std::uint32_t>(m_CropHeight);

    HRESULT hr = S_OK;
    // After the first failure the remaining calls do nothing, so hr keeps the original cause and
    // the check after the list covers all of them.
    auto make = [&](std::uint32_t tw, std::uint32_t th, D3DFORMAT format, ITexture** texture) {
        if (FAILED(hr)) return;
        hr = device->CreateTexture(tw, th, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, texture);
    };
    make(w, h, D3DFMT_A16B16G16R16F, &m_TexScene);
    make(cw / 4, ch / 4, D3DFMT_A16B16G16R16F, &m_TexSceneScaled);
    // The extra 2 texels form a border one texel wide on each side. The passes draw only inside it
    // through the scissor, so the border keeps the black it is filled with below and blurs near
    // the edge pick up black. For a 1360x768 crop this is 342x194 with an interior of 340x192.
    make(cw / 4 + 2, ch / 4 + 2, D3DFMT_A8R8G8B8, &m_TexBrightPass);
    make(1, 1, m_LuminanceFormat, &m_TexAdaptedLuminanceCur);
    make(1, 1, m_LuminanceFormat, &m_TexAdaptedLuminanceLast);
    make(cw / 4 + 2, ch / 4 + 2, D3DFMT_A8R8G8B8, &m_TexStarSource);
    make(cw / 8 + 2, ch / 8 + 2, D3DFMT_A8R8G8B8, &m_TexBloomSource);
    // The end of the bloom chain has no border: it is stretched over the whole screen in the final
    // pass, where a border would show up as a dark frame.
    make(cw / 8, ch / 8, D3DFMT_A8R8G8B8, &m_apTexBloom[0]);
    make(cw / 8 + 2, ch / 8 + 2, D3DFMT_A8R8G8B8, &m_apTexBloom[1]);
    make(cw / 8 + 2, ch / 8 + 2, D3DFMT_A8R8G8B8, &m_apTexBloom[2]);
    for (ITexture*& star : m_apTexStar) make(cw / 4, ch / 4, D3DFMT_A16B16G16R16F, &star);
    for (int i = 0; i < kToneMapCount; ++i) {
        const std::uint32_t size = 1u << (2 * i);  // 1, 4, 16, 64
        make(size, size, m_LuminanceFormat, &m_apTexToneMap[i]);
    }
    if (FAILED(hr)) {
        // A partial set could not run the chain: none at all, and frames render without HDR.
        ReleaseTextures();
        return hr;
    }

    // A new render target has undefined contents. The first frame already reads the previous
    // adapted luminance, and the blurs read borders that no pass writes, so both need a known
    // start value.
    for (ITexture* t : {m_TexAdaptedLuminanceCur, m_TexAdaptedLuminanceLast, m_TexBloomSource, m_TexBrightPass,
                        m_TexStarSource, m_apTexBloom[0], m_apTexBloom[1], m_apTexBloom[2], m_TexSceneScaled})
        FillTextureBlack(device, t);
    for (ITexture* t : m_apTexStar) FillTextureBlack(device, t);
    for (ITexture* t : m_apTexToneMap) FillTextureBlack(device, t);
    return 1;
}

// --- Frame -----------------------------------------------------------------------------------

int zeHDRPlatform::Update() {
    // The listeners run first, so what they change in the camera or in this object during the
    // update already reaches the effect parameters set below.
    zeHDR::Update();
    SetEffectParameters();
    return 1;
}

void zeHDRPlatform::SetEffectParameters() {
    // Allows one adaptation step for each update. EndScene clears the flag when it adapts, so a
    // second scene composed within the same update does not move the adapted luminance again. It
    // is set even when there is no effect.
    m_AdaptLuminance = 1;
    if (!m_Effect) return;
    zeICameraManager* cameras = Camera::zeCameraManager::GetInstance();
    zeICamera* camera = cameras ? cameras->GetCurrentCamera() : nullptr;
    if (camera) {
        m_Effect->SetMatrix("g_mProjection", *camera->GetProjectionMatrix());
        Vec4 view[2];
        // The effect takes the light positions in view space, so they are transformed anew on each
        // update as the camera moves. Without a camera, the projection and positions from the last
        // update stay in force.
        for (int i = 0; i < 2; ++i) sys::math::Vec4Transform(&view[i], m_avLightPosition[i], *camera->GetViewMatrix());
        m_Effect->SetVectorArray("g_avLightPositionView", view, 2);
    }
    m_Effect->SetBool("g_bEnableToneMap", false);
    m_Effect->SetBool("g_bEnableBlueShift", m_BlueShift != 0);
    m_Effect->SetVectorArray("g_avLightIntensity", m_avLightIntensity, 2);
}

int zeHDRPlatform::BeginScene() {
    // Listeners are called before the redirection, while the caller's own target is still bound.
    zeHDR::BeginScene();
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    if (!device) return 0;
    // Without the effect or the targets the frame goes to the back buffer as it would without HDR.
    if (!m_Effect || !HasSurfaces()) return 1;
    // The getters below hand out new references. Releasing first keeps a BeginScene that was not
    // followed by EndScene from leaking the earlier ones.
    SafeRelease(m_pSurfLDR);
    SafeRelease(m_pSurfDS);
    SafeRelease(m_pSurfHDR);
    // This is whatever target the caller had bound, and EndScene composes into it and binds it
    // again. A non-null value is also what tells EndScene that the frame was redirected.
    device->GetRenderTarget(0, &m_pSurfLDR);
    device->GetDepthStencilSurface(&m_pSurfDS);
    m_TexScene->GetSurfaceLevel(0, &m_pSurfHDR);
    if (m_MultiSample && m_pFloatMSRT && m_pFloatMSDS) {
        device->SetRenderTarget(0, m_pFloatMSRT);
        // Direct3D 9 requires the depth surface to have the same multisample type as the colour
        // target, hence the swap. In the other branch the caller's depth surface simply stays
        // bound.
        device->SetDepthStencilSurface(m_pFloatMSDS);
    } else {
        device->SetRenderTarget(0, m_pSurfHDR);
    }
    return 1;
}

HRESULT zeHDRPlatform::DrawFullScreenSetup(IDevice* device) {
    // Clears what scene rendering may have left behind. The quads must overwrite the target
    // exactly, so culling, alpha test, blending, depth test and fog are turned off. These calls go
    // straight to the device, which is why EndScene and BlurTexture finish by having the render
    // state manager apply its states again.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetStreamSource(1, nullptr, 0, 0);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    SetClamp(device, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    if (FAILED(device->SetRenderState(D3DRS_FOGENABLE, 0))) return E_FAIL;
    return S_OK;
}

// Draws one quad over the whole bound target, whatever part of it the pass wants; cutting it down
// to a rectangle is the job of the scissor set in RenderInto. The coordinates c therefore belong
// to the corners of the full target.
HRESULT zeHDRPlatform::DrawScreenQuad(const CoordRect& c) {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    if (!device) return E_FAIL;
    ISurface* target = nullptr;
    HRESULT hr = device->GetRenderTarget(0, &target);
    if (FAILED(hr)) return hr;
    SurfaceDesc desc;
    target->GetDesc(&desc);
    target->Release();
    // Direct3D 9 puts pixel centres at whole coordinates, so the quad is shifted by half a pixel
    // to line texels up with pixels. A target 64 wide is covered from -0.5 to 63.5; without the
    // shift the one-to-one passes would blur or slip by a texel.
    const float w = static_cast<float>(desc.Width) - 0.5f, h = static_cast<float>(desc.Height) - 0.5f;
    const ScreenVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, c.left, c.top},
                                  {w, -0.5f, 0.5f, 1.0f, c.right, c.top},
                                  {-0.5f, h, 0.5f, 1.0f, c.left, c.bottom},
                                  {w, h, 0.5f, 1.0f, c.right, c.bottom}};
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetFVF(kScreenVertexFVF);
    hr = device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    // Depth testing is left on after each quad, so it has to be switched off again before every
    // draw and not just once in DrawFullScreenSetup.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    return hr;
}

// Draws one quad for each pass of the technique into the target bound at the moment. Textures,
// filters and sample arrays have to be in place before the call. A failing pass ends the loop, but
// End is still reached so that a successful Begin is closed.
HRESULT zeHDRPlatform::RunTechnique(const char* technique, const CoordRect& coords) {
    HRESULT hr = m_Effect->SetTechnique(technique);
    if (FAILED(hr)) return hr;
    std::uint32_t passes = 0;
    hr = m_Effect->Begin(&passes, 0);
    if (FAILED(hr)) return hr;
    for (std::uint32_t p = 0; p < passes && SUCCEEDED(hr); ++p) {
        hr = m_Effect->BeginPass(p);
        if (SUCCEEDED(hr)) hr = DrawScreenQuad(coords);
        m_Effect->EndPass();
    }
    m_Effect->End();
    return hr;
}

void zeHDRPlatform::SetSampleOffsets(const Vec2* offsets, int count) {
    // The whole array is uploaded each time with unused entries at zero, so offsets from an
    // earlier pass cannot linger. AverageLuminance, for example, supplies 9 pairs and the entries
    // after them go up as zeros.
    float packed[2 * kMaxSamples] = {};
    for (int i = 0; i < count && i < kMaxSamples; ++i) {
        packed[2 * i] = offsets[i].x;
        packed[2 * i + 1] = offsets[i].y;
    }
    m_Effect->SetFloatArray("g_avSampleOffsets", packed, 2 * kMaxSamples);
}

void zeHDRPlatform::SetSampleWeights(const Vec4* weights, int count) {
    m_Effect->SetVectorArray("g_avSampleWeights", weights, static_cast<std::uint32_t>(count));
}

// The common step of the chain: binds level 0 of the destination, limits drawing to the scissor if
// there is one, runs the technique and turns the scissor off again, also after a failed draw. The
// destination stays bound afterwards, so the next pass or the caller has to bind its own target.
// It must not be set as a texture during the call.
HRESULT zeHDRPlatform::RenderInto(ITexture* destination, const char* technique, const CoordRect& coords,
                                  const Rect* scissor) {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    if (!device) return E_FAIL;
    LevelSurface surface(destination);
    if (!surface.get()) return surface.result();
    HRESULT hr = device->SetRenderTarget(0, surface.get());
    if (FAILED(hr)) return hr;
    // A null scissor here means the whole target, and it also clears a test that some earlier
    // drawing left enabled.
    Scissor(device, scissor);
    hr = RunTechnique(technique, coords);
    Scissor(device, nullptr);
    return hr;
}

HRESULT zeHDRPlatform::DownsampleScene() {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    const Rect scene = TextureRect(m_TexScene);  // the back buffer's size when the targets were made
    const std::int32_t w = scene.right, h = scene.bottom;
    // Centres the crop so that the lost pixels are shared between both sides. With a width of 1366
    // and a crop of 1360, the rectangle runs from 3 to 1363.
    const Rect crop = {(w - m_CropWidth) / 2, (h - m_CropHeight) / 2, (w - m_CropWidth) / 2 + m_CropWidth,
                       (h - m_CropHeight) / 2 + m_CropHeight};
    CoordRect coords;
    HRESULT hr = SourceToDestCoords(&coords, m_TexSceneScaled, m_TexScene, &crop, nullptr);
    if (FAILED(hr)) return hr;
    Vec2 offsets[kMaxSamples];
    // The offsets are steps in the sampled texture, so they come from the full scene size and not
    // from the crop. Each output texel stands for a 4x4 block, and point filtering makes a sample
    // read a single texel of it.
    ComputeDownScale4x4Offsets(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), offsets);
    SetSampleOffsets(offsets, kMaxSamples);
    device->SetTexture(0, m_TexScene);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    SetClamp(device, 0);
    return RenderInto(m_TexSceneScaled, "DownScale4x4", coords, nullptr);
}

HRESULT zeHDRPlatform::AverageLuminance() {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    HRESULT result = S_OK;
    Vec2 offsets[kMaxSamples];
    // The target is 64 texels wide, and each of its texels is sampled on a 3x3 grid. One grid step
    // is therefore a third of a target texel, 1/192 of the texture. The 64 must stay equal to the
    // size of the largest tone map texture.
    const float texel = 1.0f / (3.0f * 64.0f);
    int index = 0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            offsets[index++] = Vec2(static_cast<float>(x) * texel, static_cast<float>(y) * texel);
    SetSampleOffsets(offsets, index);
    device->SetTexture(0, m_TexSceneScaled);
    SetFilter(device, 0, D3DTEXF_LINEAR, D3DTEXF_LINEAR);
    SetFilter(device, 1, D3DTEXF_LINEAR, D3DTEXF_LINEAR);
    result = First(result, RenderInto(m_apTexToneMap[kToneMapCount - 1], "SampleAvgLum", CoordRect{}, nullptr));

    // Each round shrinks the image by 4 in both directions: 64 to 16, 16 to 4, 4 to 1. The round
    // with i == 1 writes the single texel that AdaptLuminance reads, and it uses a technique of
    // its own.
    for (int i = kToneMapCount - 1; i > 0; --i) {
        const Rect source = TextureRect(m_apTexToneMap[i]);
        ComputeDownScale4x4Offsets(static_cast<std::uint32_t>(source.right), static_cast<std::uint32_t>(source.bottom),
                                   offsets);
        SetSampleOffsets(offsets, kMaxSamples);
        device->SetTexture(0, m_apTexToneMap[i]);
        SetFilter(device, 0, D3DTEXF_POINT, D3DTEXF_POINT);
        SetFilter(device, 1, D3DTEXF_POINT, D3DTEXF_POINT);
        const char* technique = i == 1 ? "ResampleAvgLumExp" : "ResampleAvgLum";
        result = First(result, RenderInto(m_apTexToneMap[i - 1], technique, CoordRect{}, nullptr));
    }
    // The last source is itself a target in the next measurement, so it must not stay bound as a
    // texture.
    device->SetTexture(0, nullptr);
    return result;
}

HRESULT zeHDRPlatform::AdaptLuminance() {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    // A pass cannot read the texture it draws into, so the two 1x1 textures change roles. After
    // the swap, Last holds the value of the previous step and Cur is overwritten from it, the
    // newly measured average and the elapsed time. Both later users, the bright pass and the final
    // pass, read Cur.
    std::swap(m_TexAdaptedLuminanceCur, m_TexAdaptedLuminanceLast);
    m_Effect->SetFloat("g_fElapsedTime", D3DAppGetElapsedTime());
    device->SetTexture(0, m_TexAdaptedLuminanceLast);
    device->SetTexture(1, m_apTexToneMap[0]);
    SetFilter(device, 0, D3DTEXF_POINT, D3DTEXF_POINT);
    SetFilter(device, 1, D3DTEXF_POINT, D3DTEXF_POINT);
    const HRESULT hr = RenderInto(m_TexAdaptedLuminanceCur, "CalculateAdaptedLum", CoordRect{}, nullptr);
    // m_apTexToneMap[0] becomes a target again when the luminance is next measured, so it is taken
    // off its stage.
    device->SetTexture(1, nullptr);
    return hr;
}

HRESULT zeHDRPlatform::ExtractBrightPass() {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    Vec2 offsets[kMaxSamples];
    Vec4 weights[kMaxSamples];
    const Rect scaled = TextureRect(m_TexSceneScaled);
    ComputeGaussBlur5x5Samples(static_cast<std::uint32_t>(scaled.right), static_cast<std::uint32_t>(scaled.bottom),
                               1.0f, offsets, weights);
    SetSampleOffsets(offsets, kMaxSamples);
    SetSampleWeights(weights, kMaxSamples);
    // Both rectangles leave out one texel on each side. For a 1360x768 crop, the source is the
    // inner 338x190 of the 340x192 scaled scene and the destination is the 340x192 interior of the
    // bordered texture.
    const Rect source = InflateRect(scaled, -1);
    const Rect dest = InflateRect(TextureRect(m_TexBrightPass), -1);
    CoordRect coords;
    HRESULT hr = SourceToDestCoords(&coords, m_TexBrightPass, m_TexSceneScaled, &source, &dest);
    if (FAILED(hr)) return hr;
    device->SetTexture(0, m_TexSceneScaled);
    // This must be the value adapted for this frame, so AdaptLuminance has to run before this pass
    // when it runs at all.
    device->SetTexture(1, m_TexAdaptedLuminanceCur);
    SetFilter(device, 0, D3DTEXF_POINT, D3DTEXF_POINT);
    SetFilter(device, 1, D3DTEXF_POINT, D3DTEXF_POINT);
    hr = RenderInto(m_TexBrightPass, "BrightPassFilter", coords, &dest);
    device->SetTexture(1, nullptr);
    return hr;
}

HRESULT zeHDRPlatform::BlurIntoStarSource() {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    Vec2 offsets[kMaxSamples];
    Vec4 weights[kMaxSamples];
    const Rect dest = InflateRect(TextureRect(m_TexStarSource), -1);
    CoordRect coords;
    // The null source rectangle stands in contrast to the other bordered passes: the bright pass
    // texture is used whole, border included, and only the destination is limited to its interior.
    HRESULT hr = SourceToDestCoords(&coords, m_TexStarSource, m_TexBrightPass, nullptr, &dest);
    if (FAILED(hr)) return hr;
    const Rect bright = TextureRect(m_TexBrightPass);
    ComputeGaussBlur5x5Samples(static_cast<std::uint32_t>(bright.right), static_cast<std::uint32_t>(bright.bottom),
                               1.0f, offsets, weights);
    SetSampleOffsets(offsets, kMaxSamples);
    SetSampleWeights(weights, kMaxSamples);
    device->SetTexture(0, m_TexBrightPass);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    SetClamp(device, 0);
    return RenderInto(m_TexStarSource, "GaussBlur5x5", coords, &dest);
}

HRESULT zeHDRPlatform::DownsampleStarSource() {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    // With both borders left out the ratio is exactly 2 to 1: for a 1360x768 crop, 340x192 goes
    // into the 170x96 interior of the bloom source.
    const Rect source = InflateRect(TextureRect(m_TexStarSource), -1);
    const Rect dest = InflateRect(TextureRect(m_TexBloomSource), -1);
    CoordRect coords;
    HRESULT hr = SourceToDestCoords(&coords, m_TexBloomSource, m_TexStarSource, &source, &dest);
    if (FAILED(hr)) return hr;
    Vec2 offsets[kMaxSamples];
    // The texture being sampled is the star source, but CreateSurfaces gives the bright pass
    // texture the same size, so the texel steps agree. Changing one of the two sizes means
    // changing this too.
    const Rect bright = TextureRect(m_TexBrightPass);
    ComputeDownScale2x2Offsets(static_cast<std::uint32_t>(bright.right), static_cast<std::uint32_t>(bright.bottom),
                               offsets);
    SetSampleOffsets(offsets, kMaxSamples);
    device->SetTexture(0, m_TexStarSource);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    SetClamp(device, 0);
    return RenderInto(m_TexBloomSource, "DownScale2x2", coords, &dest);
}

HRESULT zeHDRPlatform::BuildBloom() {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    // The final pass samples this texture whether or not the glare has bloom. Clearing it first
    // makes a glare without bloom add black instead of the bloom of an earlier frame.
    HRESULT hr = FillTextureBlack(device, m_apTexBloom[0]);
    if (FAILED(hr)) return hr;
    if (!m_Glare.DrawsBloom()) return S_OK;

    Vec2 offsets[kMaxSamples];
    Vec4 weights[kMaxSamples];
    const Rect source = InflateRect(TextureRect(m_TexBloomSource), -1);
    const Rect dest = InflateRect(TextureRect(m_apTexBloom[2]), -1);
    CoordRect coords;
    hr = SourceToDestCoords(&coords, m_apTexBloom[2], m_TexBloomSource, &source, &dest);
    if (FAILED(hr)) return hr;
    const Rect bloomSource = TextureRect(m_TexBloomSource);
    ComputeGaussBlur5x5Samples(static_cast<std::uint32_t>(bloomSource.right),
                               static_cast<std::uint32_t>(bloomSource.bottom), 1.0f, offsets, weights);
    SetSampleOffsets(offsets, kMaxSamples);
    SetSampleWeights(weights, kMaxSamples);
    device->SetTexture(0, m_TexBloomSource);
    SetFilter(device, 0, D3DTEXF_POINT, D3DTEXF_POINT);
    hr = RenderInto(m_apTexBloom[2], "GaussBlur5x5", coords, &dest);

    float bloomOffsets[kMaxSamples] = {};
    const Rect bloom2 = TextureRect(m_apTexBloom[2]);
    // The wide blur is split into two one-dimensional passes. This one runs along x from texture 2
    // into texture 1, so it uses the width and offsets with y at zero; the next runs along y into
    // texture 0 and uses the height.
    ComputeBloomSamples(static_cast<std::uint32_t>(bloom2.right), 3.0f, 2.0f, bloomOffsets, weights);
    for (int i = 0; i < kMaxSamples; ++i) offsets[i] = Vec2(bloomOffsets[i], 0.0f);
    SetSampleOffsets(offsets, kMaxSamples);
    SetSampleWeights(weights, kMaxSamples);
    device->SetTexture(0, m_apTexBloom[2]);
    // The coordinates made for the previous step are reused: the bloom source and textures 1 and 2
    // have the same size and the same border, so the mapping is identical.
    hr = First(hr, RenderInto(m_apTexBloom[1], "Bloom", coords, &dest));

    const Rect bloom1 = TextureRect(m_apTexBloom[1]);
    ComputeBloomSamples(static_cast<std::uint32_t>(bloom1.bottom), 3.0f, 2.0f, bloomOffsets, weights);
    for (int i = 0; i < kMaxSamples; ++i) offsets[i] = Vec2(0.0f, bloomOffsets[i]);
    SetSampleOffsets(offsets, kMaxSamples);
    SetSampleWeights(weights, kMaxSamples);
    // The last step goes from a bordered texture to one without a border, so it needs its own
    // coordinates. The interior, 170x96 for a 1360x768 crop, fills the whole destination one to
    // one, and no scissor is needed.
    const Rect source1 = InflateRect(bloom1, -1);
    CoordRect coords0;
    hr = First(hr, SourceToDestCoords(&coords0, m_apTexBloom[0], m_apTexBloom[1], &source1, nullptr));
    device->SetTexture(0, m_apTexBloom[1]);
    hr = First(hr, RenderInto(m_apTexBloom[0], "Bloom", coords0, nullptr));
    device->SetTexture(0, nullptr);
    return hr;
}

HRESULT zeHDRPlatform::FinalScenePass() {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    m_Effect->SetFloat("g_fMiddleGray", m_MiddleGray);
    HRESULT hr = device->SetRenderTarget(0, m_pSurfLDR);
    if (FAILED(hr)) return hr;
    device->SetTexture(0, m_TexScene);
    device->SetTexture(1, m_apTexBloom[0]);
    device->SetTexture(2, m_apTexStar[0]);
    device->SetTexture(3, m_TexAdaptedLuminanceCur);
    // The scene has the size of the screen and the luminance is a single texel, so both are read
    // unfiltered. Bloom and star textures are an eighth and a quarter of that size, and linear
    // filtering hides the blocks when they are stretched.
    SetFilter(device, 0, D3DTEXF_POINT, D3DTEXF_POINT);
    SetFilter(device, 1, D3DTEXF_LINEAR, D3DTEXF_LINEAR);
    SetFilter(device, 2, D3DTEXF_LINEAR, D3DTEXF_LINEAR);
    SetFilter(device, 3, D3DTEXF_POINT, D3DTEXF_POINT);
    hr = RunTechnique("FinalScenePass", CoordRect{});
    // Stage 0 too: the scene texture is the next frame's target.
    for (std::uint32_t stage = 0; stage < 4; ++stage) device->SetTexture(stage, nullptr);
    return hr;
}

// Writes the targets of the chain, in the order the frame fills them, as DDS files in the working
// folder. It has to run before EndScene releases the kept surfaces, because the last entry is
// m_pSurfLDR. The first missing surface or failed save ends the dump.
HRESULT zeHDRPlatform::DumpTargets() {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    if (!device) return E_FAIL;
    struct Entry {
        const wchar_t* file;
        ISurface* surface;
        ITexture* texture;
    };
    std::vector<Entry> entries;
    if (m_MultiSample && m_pFloatMSRT)
        entries.push_back({L"Step 1 m_pFloatMSRT.dds", m_pFloatMSRT, nullptr});
    else
        entries.push_back({L"Step 1 m_pSurfHDR.dds", nullptr, m_TexScene});
    entries.push_back({L"Step 2 pSurfScaledScene.dds", nullptr, m_TexSceneScaled});
    for (ITexture* t : m_apTexToneMap) entries.push_back({L"Step 3 apSurfToneMap.dds", nullptr, t});
    entries.push_back({L"Step 4 pSurfAdaptedLum.dds", nullptr, m_TexAdaptedLuminanceCur});
    entries.push_back({L"Step 5 pSurfBrightPass.dds", nullptr, m_TexBrightPass});
    entries.push_back({L"Step 6 pSurfStarSource.dds", nullptr, m_TexStarSource});
    entries.push_back({L"Step 7 pSurfBloomSource.dds", nullptr, m_TexBloomSource});
    entries.push_back({L"Step 8a pSurfBloomSource2.dds", nullptr, m_apTexBloom[2]});
    entries.push_back({L"Step 8b pSurfTempBloom.dds", nullptr, m_apTexBloom[1]});
    entries.push_back({L"Step 8c pSurfBloom.dds", nullptr, m_apTexBloom[0]});
    std::vector<std::wstring> starNames;
    for (int i = 0; i < kStarTextureCount; ++i)
        starNames.push_back(L"Step 9 apSurfStar" + std::to_wstring(i) + L".dds");
    // The pointers are taken in a second loop, once the vector of names is complete. Taken while
    // it was still growing, they could be left dangling when the vector moves its strings.
    for (int i = 0; i < kStarTextureCount; ++i) entries.push_back({starNames[i].c_str(), nullptr, m_apTexStar[i]});
    entries.push_back({L"Step 10 m_pSurfLDR.dds", m_pSurfLDR, nullptr});

    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    for (const Entry& e : entries) {
        LevelSurface level(e.texture);
        // An entry carries either a surface or a texture. For a surface entry the level object
        // holds nothing, and for a texture entry it keeps the reference until the file is written.
        ISurface* surface = e.surface ? e.surface : level.get();
        if (!surface) return E_FAIL;
        // Multisampled pixels cannot be read back: the file gets their resolved copy.
        ISurface* resolved = nullptr;
        SurfaceDesc desc;
        surface->GetDesc(&desc);
        if (desc.MultiSampleType != D3DMULTISAMPLE_NONE) {
            HRESULT hr = device->CreateRenderTarget(desc.Width, desc.Height, desc.Format, D3DMULTISAMPLE_NONE, 0, false,
                                                    &resolved);
            if (SUCCEEDED(hr)) hr = device->StretchRect(surface, nullptr, resolved, nullptr, D3DTEXF_POINT);
            if (FAILED(hr)) {
                SafeRelease(resolved);
                return hr;
            }
            surface = resolved;
        }
        const HRESULT hr =
            TextureLoader::SaveSurfaceToFile(folder / sys::os::WideToPath(e.file), ImageFileFormat::Dds, surface);
        SafeRelease(resolved);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

int zeHDRPlatform::EndScene() {
    // Listeners of the render event run while the scene target is still bound, so what they draw
    // goes through tone mapping, bloom and streaks like the rest of the scene.
    zeHDR::EndScene();
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    if (!device) return 0;
    // Only a frame that BeginScene redirected has a scene to compose.
    if (!m_pSurfLDR || !m_pSurfHDR || !m_Effect || !HasSurfaces()) {
        SafeRelease(m_pSurfHDR);
        SafeRelease(m_pSurfLDR);
        SafeRelease(m_pSurfDS);
        return 1;
    }
    int result = 1;
    if (FAILED(DrawFullScreenSetup(device))) result = E_FAIL;

    // Direct3D 9 does not nest scenes, so the caller must have closed its own. If this call fails,
    // the passes are skipped, and the code below still puts the kept target and depth surface
    // back.
    if (SUCCEEDED(device->BeginScene())) {
        if (m_MultiSample && m_pFloatMSRT) {
            // A multisampled surface cannot be sampled by a shader, so its pixels are resolved
            // into m_TexScene first. The ordinary depth surface then returns with the ordinary
            // target, since their sample types have to match.
            device->StretchRect(m_pFloatMSRT, nullptr, m_pSurfHDR, nullptr, D3DTEXF_POINT);
            device->SetRenderTarget(0, m_pSurfHDR);
            device->SetDepthStencilSurface(m_pSurfDS);
        }
        // The bright pass exposes with the value this frame composes with.
        m_Effect->SetFloat("g_fMiddleGray", m_MiddleGray);
        // The order follows the data: the scaled scene feeds the luminance and the bright pass,
        // the bright pass needs the adapted luminance, and the star source and bloom source are
        // each made from the texture before. The final pass needs the results of all of them.
        DownsampleScene();
        // When measuring is off, the 1x1 average keeps its last value, and adaptation goes on
        // towards that.
        if (m_MeasureLuminance) AverageLuminance();
        if (m_AdaptLuminance) {
            m_AdaptLuminance = 0;
            AdaptLuminance();
        }
        ExtractBrightPass();
        BlurIntoStarSource();
        DownsampleStarSource();
        BuildBloom();
        BuildStarStreaks(this);
        FinalScenePass();
        device->EndScene();
    }

    // Down now, as the other debug dumps ask: a press already let go dumps nothing.
    if ((sys::input::GetInputSource().GetAsyncKeyState(kDumpKey) & 0x8000) != 0) DumpTargets();

    // Repeats what the final pass bound in the normal case, but is needed when the scene could not
    // be opened or a pass stopped early. The references are released only after the device has the
    // surfaces back.
    device->SetRenderTarget(0, m_pSurfLDR);
    device->SetDepthStencilSurface(m_pSurfDS);
    SafeRelease(m_pSurfHDR);
    SafeRelease(m_pSurfLDR);
    SafeRelease(m_pSurfDS);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    if (zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance()) states->ApplyAllStates();
    return result;
}

// Blurs a source into a destination for callers outside the HDR chain; it uses the effect but none
// of the HDR targets. The first pass fills the interior of the destination from the source, and
// two more passes blur that result again. It returns the first failure, and the caller's render
// target is put back at the end.
HRESULT zeHDRPlatform::BlurTexture(ITexture* destination, ITexture* source) {
    IDevice* device = FrameDevice(m_NoDeviceWarning);
    if (!device) return E_FAIL;
    if (!m_Effect || !destination || !source) return E_INVALIDARG;
    ISurface* previous = nullptr;
    device->GetRenderTarget(0, &previous);
    // Drawing needs a scene: its own one, unless the caller is inside one already.
    const bool ownScene = SUCCEEDED(device->BeginScene());
    HRESULT hr = DrawFullScreenSetup(device);
    // The destination's outer one-texel frame is neither drawn nor copied to, so it keeps what the
    // caller left there.
    const Rect dest = InflateRect(TextureRect(destination), -1);
    CoordRect coords;
    hr = First(hr, SourceToDestCoords(&coords, destination, source, nullptr, &dest));
    Vec2 offsets[kMaxSamples];
    Vec4 weights[kMaxSamples];
    const Rect sourceRect = TextureRect(source);
    ComputeGaussBlur5x5Samples(static_cast<std::uint32_t>(sourceRect.right),
                               static_cast<std::uint32_t>(sourceRect.bottom), 1.0f, offsets, weights);
    SetSampleOffsets(offsets, kMaxSamples);
    SetSampleWeights(weights, kMaxSamples);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    SetClamp(device, 0);
    device->SetTexture(0, source);
    hr = First(hr, RenderInto(destination, "GaussBlur5x52", coords, &dest));
    // A texture cannot be read while it is the target: each further pass reads A, draws into a
    // work texture of A's size and format, and the result is copied back into A.
    SurfaceDesc desc;
    destination->GetLevelDesc(0, &desc);
    ITexture* work = nullptr;
    HRESULT made =
        device->CreateTexture(desc.Width, desc.Height, 1, D3DUSAGE_RENDERTARGET, desc.Format, D3DPOOL_DEFAULT, &work);
    hr = First(hr, made);
    // Without the work texture only the further passes are dropped; the first blur is already in
    // the destination, and the failure is still returned.
    if (SUCCEEDED(made)) {
        FillTextureBlack(device, work);
        CoordRect same;
        // Both textures have the same size and the same rectangle is used for each, so a single
        // set of coordinates serves both rounds.
        SourceToDestCoords(&same, work, destination, &dest, &dest);
        for (int pass = 0; pass < 2; ++pass) {
            device->SetTexture(0, destination);
            hr = First(hr, RenderInto(work, "GaussBlur5x53", same, &dest));
            // The destination is about to be written by the copy, so it must no longer be bound as
            // a texture. The next round binds it again.
            device->SetTexture(0, nullptr);
            LevelSurface from(work), to(destination);
            if (from.get() && to.get())
                hr = First(hr, device->StretchRect(from.get(), &dest, to.get(), &dest, D3DTEXF_POINT));
        }
        work->Release();
    }
    device->SetTexture(0, nullptr);
    // Closes only a scene opened here. If the caller was already inside one, BeginScene failed
    // above and the scene remains the caller's to end.
    if (ownScene) device->EndScene();
    if (previous) {
        device->SetRenderTarget(0, previous);
        previous->Release();
    }
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    if (zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance()) states->ApplyAllStates();
    return hr;
}

}  // namespace Zelta::Light
