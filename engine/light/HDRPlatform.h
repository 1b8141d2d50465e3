#pragma once
// The device part of the HDR object: its floating-point targets, the effect file
// "Effects\HDR\HDRLighting.fx" and the post-processing chain run by EndScene.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/light/GlarePreset.h"
#include "engine/light/HDR.h"
#include "engine/light/HDRSamples.h"
#include "sys/gfx/Device.h"
#include "sys/math/Math.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Result.h"

namespace sys::gfx {
class Effect;
class ISurface;
class ITexture;
}  // namespace sys::gfx

namespace Zelta::Light {

class zeHDRPlatform : public zeHDR {
public:
    // Loads the effect and creates the targets at once (both need the device).
    zeHDRPlatform();
    ~zeHDRPlatform() override;

    int Update() override;
    int BeginScene() override;
    int EndScene() override;
    void SetMeasureLuminance(std::uint8_t measure) override { m_MeasureLuminance = measure; }
    float GetMiddleGray() const override { return m_MiddleGray; }
    void SetMiddleGray(float middleGray) override { m_MiddleGray = middleGray; }
    int ReleaseSurfaces() override;
    int CreateSurfaces() override;
    // 1, or the failing result (the effect file not found or not created).
    int LoadEffect() override;
    // Blurs B into A (5x5 Gaussian, three passes), leaving A's one-texel border alone.
    HRESULT BlurTexture(sys::gfx::ITexture* destination, sys::gfx::ITexture* source);

    // What the chain draws with, for the star pass and for inspection.
    sys::gfx::Effect* GetEffect() const { return m_Effect.get(); }
    const GlarePreset& GetGlare() const { return m_Glare; }
    // Copies the preset of the built-in table (index 0..11) used from the next frame on.
    int SetGlareType(std::int32_t type);
    std::int32_t GetGlareType() const { return m_GlareType; }
    std::uint8_t GetMeasureLuminance() const { return m_MeasureLuminance; }
    std::int32_t GetCropWidth() const { return m_CropWidth; }
    std::int32_t GetCropHeight() const { return m_CropHeight; }
    bool IsMultisampled() const { return m_MultiSample != 0; }
    // Why the effect did not load (empty when it did or was not searched for).
    const std::wstring& GetEffectError() const { return m_EffectError; }
    sys::gfx::D3DFORMAT GetLuminanceFormat() const { return m_LuminanceFormat; }

    sys::gfx::ITexture* GetSceneTexture() const { return m_TexScene; }
    sys::gfx::ITexture* GetScaledScene() const { return m_TexSceneScaled; }
    sys::gfx::ITexture* GetBrightPass() const { return m_TexBrightPass; }
    sys::gfx::ITexture* GetAdaptedLuminance() const { return m_TexAdaptedLuminanceCur; }
    sys::gfx::ITexture* GetLastAdaptedLuminance() const { return m_TexAdaptedLuminanceLast; }
    sys::gfx::ITexture* GetStarSource() const { return m_TexStarSource; }
    sys::gfx::ITexture* GetBloomSource() const { return m_TexBloomSource; }
    sys::gfx::ITexture* GetBloomTexture(int i) const { return m_apTexBloom[i]; }
    sys::gfx::ITexture* GetStarTexture(int i) const { return m_apTexStar[i]; }
    sys::gfx::ITexture* GetToneMap(int i) const { return m_apTexToneMap[i]; }

    static constexpr int kToneMapCount = 4;
    static constexpr int kStarTextureCount = 12;
    static constexpr int kBloomTextureCount = 3;

private:
    friend HRESULT BuildStarStreaks(zeHDRPlatform* hdr);

    HRESULT CheckHDRFormats(sys::gfx::IDevice* device);
    void SetEffectParameters();
    bool HasSurfaces() const;
    HRESULT DrawFullScreenSetup(sys::gfx::IDevice* device);
    // A quad over all of render target 0 with the given texture coordinates.
    HRESULT DrawScreenQuad(const CoordRect& coords);
    // Every pass of the technique draws one quad.
    HRESULT RunTechnique(const char* technique, const CoordRect& coords);
    // Level 0 of destination as render target 0, optionally scissored, then the technique.
    HRESULT RenderInto(sys::gfx::ITexture* destination, const char* technique, const CoordRect& coords,
                       const sys::gfx::Rect* scissor);
    void SetSampleOffsets(const sys::math::Vec2* offsets, int count);
    void SetSampleWeights(const sys::math::Vec4* weights, int count);
    HRESULT DownsampleScene();
    HRESULT AverageLuminance();
    HRESULT AdaptLuminance();
    HRESULT ExtractBrightPass();
    HRESULT BlurIntoStarSource();
    HRESULT DownsampleStarSource();
    HRESULT BuildBloom();
    HRESULT FinalScenePass();
    HRESULT DumpTargets();
    void ReleaseTextures();

    std::unique_ptr<sys::gfx::Effect> m_Effect;
    std::wstring m_EffectError;
    sys::os::RepeatGuard m_NoDeviceWarning;
    sys::gfx::D3DFORMAT m_LuminanceFormat = sys::gfx::D3DFMT_R16F;
    sys::gfx::ISurface* m_pFloatMSRT = nullptr;
    sys::gfx::ISurface* m_pFloatMSDS = nullptr;
    sys::gfx::ITexture* m_TexScene = nullptr;
    sys::gfx::ITexture* m_TexSceneScaled = nullptr;
    sys::gfx::ITexture* m_TexBrightPass = nullptr;
    sys::gfx::ITexture* m_TexAdaptedLuminanceCur = nullptr;
    sys::gfx::ITexture* m_TexAdaptedLuminanceLast = nullptr;
    sys::gfx::ITexture* m_TexStarSource = nullptr;
    sys::gfx::ITexture* m_TexBloomSource = nullptr;
    sys::gfx::ITexture* m_apTexBloom[kBloomTextureCount] = {};
    sys::gfx::ITexture* m_apTexStar[kStarTextureCount] = {};
    sys::gfx::ITexture* m_apTexToneMap[kToneMapCount] = {};  // 1x1, 4x4, 16x16, 64x64
    GlarePreset m_Glare;
    sys::math::Vec4 m_avLightPosition[2];
    sys::math::Vec4 m_avLightIntensity[2];
    std::int32_t m_CropWidth = 0, m_CropHeight = 0;
    std::uint8_t m_AdaptLuminance = 0;
    std::uint8_t m_MultiSample = 0;
    std::int32_t m_MultiSampleType = 0, m_MultiSampleQuality = 0;
    std::uint8_t m_DepthD16 = 0, m_DepthD32 = 0, m_DepthD24X8 = 0;
    sys::gfx::ISurface* m_pSurfLDR = nullptr;  // the saved render target
    sys::gfx::ISurface* m_pSurfDS = nullptr;   // the saved depth surface
    sys::gfx::ISurface* m_pSurfHDR = nullptr;  // the scene texture's level 0
    std::int32_t m_GlareType = 4;              // "Cross Screen Filter"
    float m_MiddleGray = 3.0f;
    std::uint8_t m_MeasureLuminance = 1;
    std::int32_t m_BlueShift = 0;
};

// The star pass of the chain: streaks of the glare preset's star pattern into star texture 0.
HRESULT BuildStarStreaks(zeHDRPlatform* hdr);

// The star colours by pass (k = 0..2) and sample (0..7): the tint colours faded towards white,
// then weighed by the preset's tint amount.
inline constexpr int kStarColourPasses = 3;
using StarColourTable = std::array<std::array<sys::math::Vec4, kStarTintCount>, kStarColourPasses>;
StarColourTable ComputeStarColours(float tintAmount);
// The eight samples of pass `pass` of a streak with `passes` passes; the rest of the arrays is
// zero. Returns the sample count.
int ComputeStarSamples(const StarColourTable& colours, int passes, int pass, float falloff, float scale, float stepU,
                       float stepV, sys::math::Vec2 offsets[kMaxSamples], sys::math::Vec4 weights[kMaxSamples]);

}  // namespace Zelta::Light
