#pragma once
// A texture on the device: DDS through our codec, other images through the image services,
// file names through the path resolver.
#include <cstdint>
#include <string>

#include "engine/material/Texture.h"
#include "sys/os/ErrorSink.h"

namespace sys::gfx {
class ITexture;
class IVolumeTexture;
class ICubeTexture;
}  // namespace sys::gfx

namespace Zelta::Material {

class zeTexturePlatform : public zeTexture {
public:
    // Loads at once from the first file name, the resource or the image data; a texture whose
    // loading failed still exists.
    explicit zeTexturePlatform(const zeIParameters* descriptor);
    ~zeTexturePlatform() override;

    int Apply(std::uint32_t unused) override;
    // 1 on success or after falling back to the blank texture; 0 when the resource is missing;
    // E_FAIL when a volume cannot be made.
    int Load(const std::wstring& fileName, std::int32_t resourceId, const void* imageData,
             std::uint32_t imageDataSize) override;
    int LockRect(void** bits, std::int32_t* pitch, std::uint32_t level) override;
    int UnlockRect() override;
    int SetMipFilter(std::uint32_t filter) override { return Store(m_MipFilter, filter); }
    int SetMinFilter(std::uint32_t filter) override { return Store(m_MinFilter, filter); }
    int SetMagFilter(std::uint32_t filter) override { return Store(m_MagFilter, filter); }
    int RenderImposter(zeIEntity* entity, std::int32_t views, float* extent) override;
    int SetClamp(std::int32_t clamp) override {
        m_Clamp = clamp;
        return 1;
    }
    // Subscribes Apply for the render and the shadow-map events.
    int RegisterEvents(zeIEventManager* manager) override;

    sys::gfx::ITexture* GetTexture2D() const { return m_Texture; }
    sys::gfx::IVolumeTexture* GetVolumeTexture() const { return m_VolumeTexture; }
    sys::gfx::ICubeTexture* GetCubeTexture() const { return m_CubeTexture; }
    std::uint32_t GetMipFilter() const { return m_MipFilter; }
    std::int32_t GetClamp() const { return m_Clamp; }

    // The name a file is loaded under for an input device kind (1: game pad; any other:
    // keyboard and mouse).
    static std::wstring DeviceVariant(const std::wstring& fileName, int deviceKind);

private:
    static int Store(std::uint32_t& field, std::uint32_t value) {
        field = value;
        return 1;
    }
    void ReleaseDeviceTextures();

    sys::gfx::ITexture* m_Texture = nullptr;
    sys::gfx::IVolumeTexture* m_VolumeTexture = nullptr;
    sys::gfx::ICubeTexture* m_CubeTexture = nullptr;
    std::uint32_t m_MipFilter = 2;  // linear
    std::uint32_t m_MinFilter = 2;
    std::uint32_t m_MagFilter = 2;
    std::int32_t m_Clamp = 0;
    std::int32_t m_LockedLevel = -1;  // the level LockRect locked, -1 when none
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::Material
