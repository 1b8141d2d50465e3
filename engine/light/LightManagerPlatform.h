#pragma once
// The light manager's device part: the render targets of the shadow-map and object-map passes,
// the passes themselves, and the object map's copy in system memory that the terrain reads.
#include <cstdint>

#include "engine/light/LightManager.h"
#include "sys/gfx/Device.h"
#include "sys/os/ErrorSink.h"

namespace Zelta {
class zeICamera;
}

namespace Zelta::Light {

class zeILightManagerPlatform {
public:
    virtual ~zeILightManagerPlatform() = default;
    // The CPU copy of the last object-map pass: one 32-bit float a texel, 1.0 where nothing stands.
    virtual sys::gfx::ISurface* GetObjectMapSurface() = 0;
};

// The area the object map covers: the terrain brush's centre and extents along x and z.
struct zeObjectMapArea {
    float x = 0.0f;
    float z = 0.0f;
    float extentX = 0.0f;
    float extentZ = 0.0f;
};
// Fills the area; false when there is no brush. The terrain manager installs it.
using zeObjectMapAreaSource = bool (*)(zeObjectMapArea* area);

class zeLightManagerPlatform : public zeLightManager, public zeILightManagerPlatform {
public:
    static constexpr std::uint32_t kObjectMapSize = 1024;

    ~zeLightManagerPlatform() override;

    int Init() override;
    int Render() override;
    int ApplyShadowMap(std::uint32_t unused) override;
    int Shutdown() override;
    int CreateShadowMap() override;
    int ReleaseShadowMap() override;
    int ReleaseObjectMap() override;
    int CreateShadowSettings() override;
    int CreateObjectMapCamera() override;
    void DrawShadowCasters(const std::function<void()>& draw) override;
    virtual int CreateObjectMap();
    sys::gfx::ISurface* GetObjectMapSurface() override { return m_ObjectMapReadBack; }

    // The object-map pass, run by Render while the shadow target is still bound.
    int RenderObjectMap();
    void SetObjectMapAreaSource(zeObjectMapAreaSource source) { m_AreaSource = source; }

    sys::gfx::ITexture* GetShadowTexture() const { return m_ShadowTexture; }
    sys::gfx::ISurface* GetShadowSurface() const { return m_ShadowSurface; }
    sys::gfx::ITexture* GetObjectMapTexture() const { return m_ObjectMapTexture; }
    const sys::gfx::Viewport& GetShadowViewport() const { return m_ShadowViewport; }
    const sys::gfx::Viewport& GetObjectMapViewport() const { return m_ObjectMapViewport; }

protected:
    zeLightManagerPlatform() = default;

private:
    friend class zeSingleton<zeLightManager, zeLightManagerPlatform>;

    void ReleaseDeviceResources();
    // The edge the shadow map needs now: a single texel, which reads as lit everywhere, while
    // shadows are off.
    std::uint32_t WantedShadowMapSize() const;
    // Made when first drawn or bound rather than with the settings: the size wanted then (a
    // program's own choice, shadows off) is often not the settings' first one, and a 4096 map
    // costs seconds to allocate and clear on a software rasterizer.
    void EnsureShadowMap();
    void ClearShadowMap(sys::gfx::IDevice* device);
    // F1 held: the shadow and object maps as image files in the working folder.
    void DumpMaps();

    sys::gfx::ITexture* m_ShadowTexture = nullptr;
    sys::gfx::ISurface* m_ShadowDepth = nullptr;
    sys::gfx::ISurface* m_ShadowSurface = nullptr;
    bool m_ShadowMapMade = false;  // tried once since the settings were made; not retried on failure
    sys::gfx::ITexture* m_ObjectMapTexture = nullptr;
    sys::gfx::ISurface* m_ObjectMapDepth = nullptr;
    sys::gfx::ISurface* m_ObjectMapSurface = nullptr;
    sys::gfx::ISurface* m_ObjectMapReadBack = nullptr;
    sys::gfx::Viewport m_ShadowViewport{};
    sys::gfx::Viewport m_ObjectMapViewport{};
    zeICamera* m_SavedCamera = nullptr;
    zeICamera* m_ObjectMapCamera = nullptr;
    zeObjectMapAreaSource m_AreaSource = nullptr;
    // What the shadow map holds: cleared, or drawn by one caster pass whose fingerprint is kept
    // (several passes in a frame are drawn again the next frame).
    enum class ShadowContent { Unknown, Clear, Drawn, Mixed };
    ShadowContent m_ShadowContent = ShadowContent::Unknown;
    std::uint64_t m_ShadowFingerprint = 0;
    bool m_ShadowStill = false;  // the last two drawn passes had the same fingerprint
    int m_ShadowPassesThisFrame = 0;
    int m_ShadowPassesLastFrame = 0;
    sys::os::RepeatGuard m_NoDeviceWarning;
};

}  // namespace Zelta::Light
