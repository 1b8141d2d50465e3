#pragma once
// The light map's device part: the 512 x 512 target the lights are painted into, the textured
// quad and its shaders, the falloff texture and the Gaussian volume it writes at set-up.
#include <cstdint>

#include "engine/light/LightMap.h"
#include "sys/gfx/Device.h"
#include "sys/os/ErrorSink.h"

namespace Zelta::Light {

class zeLightMapPlatform : public zeLightMap {
public:
    static constexpr std::uint32_t kSize = 512;
    static constexpr std::uint32_t kVolumeSize = 256;
    static constexpr std::uint32_t kVolumeDepth = 4;

    // Builds every device resource; a failure is reported and leaves the rest unmade.
    zeLightMapPlatform();
    ~zeLightMapPlatform() override;

    int Apply() override;
    int BeginRender() override;
    int DrawLight(Vec4 placement, Vec4 colour) override;
    int EndRender() override;
    // On the light manager's hub: update, render and reset relays.
    int RegisterEvents(zeIEventManager* manager) override;

    // The byte of the Gaussian volume at slice k, row i, column j.
    static std::uint8_t VolumeTexel(std::uint32_t k, std::uint32_t i, std::uint32_t j);
    // Whether every resource was made.
    bool IsReady() const { return m_Ready; }
    sys::gfx::ITexture* GetTexture() const { return m_Texture; }
    sys::gfx::ISurface* GetSurface() const { return m_Surface; }
    sys::gfx::IVolumeTexture* GetVolume() const { return m_Volume; }

private:
    bool SetUp(sys::gfx::IDevice* device);
    bool BuildVolume(sys::gfx::IDevice* device);
    // Gives back the target, viewport, camera and states that BeginRender took.
    void Restore();

    sys::gfx::IVertexBuffer* m_VertexBuffer = nullptr;
    sys::gfx::IIndexBuffer* m_IndexBuffer = nullptr;
    std::int32_t m_VertexCount = 4;
    std::int32_t m_PrimitiveCount = 2;
    sys::gfx::IVertexDeclaration* m_Declaration = nullptr;
    sys::gfx::IVertexShader* m_VertexShader = nullptr;
    sys::gfx::IPixelShader* m_PixelShader = nullptr;
    sys::gfx::ITexture* m_Texture = nullptr;
    sys::gfx::ISurface* m_Surface = nullptr;
    sys::gfx::ISurface* m_Depth = nullptr;
    sys::gfx::Viewport m_Viewport{0, 0, kSize, kSize, 0.0f, 1.0f};
    sys::gfx::IVolumeTexture* m_Volume = nullptr;
    sys::gfx::ITexture* m_Attenuation = nullptr;
    Mat4 m_SavedView;
    Mat4 m_SavedProjection;
    sys::gfx::ISurface* m_SavedTarget = nullptr;
    sys::gfx::ISurface* m_SavedDepth = nullptr;
    sys::gfx::Viewport m_SavedViewport{};
    bool m_Ready = false;
    // Between BeginRender's state push and its undoing.
    bool m_Rendering = false;
    sys::os::RepeatGuard m_NoDeviceWarning;
};

}  // namespace Zelta::Light
