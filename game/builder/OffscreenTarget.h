#pragma once
// An off-screen picture on the frame's device: a render target with its own depth surface and a
// system-memory copy to read it back as rows, and a scope that points the device at it and puts
// back the target, depth and viewport it found on every way out. The previews of the material
// editor, the scenery builder and the sky slots draw through it.
#include <cstdint>
#include <vector>

#include "sys/gfx/Types.h"

namespace sys::gfx {
class IDevice;
class ISurface;
class ITexture;
}  // namespace sys::gfx

class zeOffscreenTarget {
public:
    zeOffscreenTarget() = default;
    ~zeOffscreenTarget() { Release(); }
    zeOffscreenTarget(const zeOffscreenTarget&) = delete;
    zeOffscreenTarget& operator=(const zeOffscreenTarget&) = delete;

    // 1 when the target and its depth surface exist. Without the copy surface nothing can be read
    // back, but the target is still drawn.
    int Create(sys::gfx::IDevice* device, std::int32_t width, std::int32_t height);
    void Release();
    bool IsReady() const { return m_Surface && m_Depth; }
    sys::gfx::ISurface* GetSurface() const { return m_Surface; }
    sys::gfx::ISurface* GetDepth() const { return m_Depth; }
    std::int32_t GetWidth() const { return m_Width; }
    std::int32_t GetHeight() const { return m_Height; }
    // The target's pixels into `pixels` (width x height, top row first, row pitch honoured).
    // False, and `pixels` unchanged, when it cannot be read back.
    bool ReadRows(sys::gfx::IDevice* device, std::vector<std::uint32_t>& pixels) const;

private:
    sys::gfx::ITexture* m_Texture = nullptr;
    sys::gfx::ISurface* m_Surface = nullptr;
    sys::gfx::ISurface* m_Depth = nullptr;
    sys::gfx::ISurface* m_Copy = nullptr;
    std::int32_t m_Width = 0, m_Height = 0;
};

class zeOffscreenScope {
public:
    // The device draws into `target` over all of it until the scope ends.
    zeOffscreenScope(sys::gfx::IDevice* device, const zeOffscreenTarget& target);
    ~zeOffscreenScope();
    zeOffscreenScope(const zeOffscreenScope&) = delete;
    zeOffscreenScope& operator=(const zeOffscreenScope&) = delete;

private:
    sys::gfx::IDevice* m_Device;
    sys::gfx::ISurface* m_Target = nullptr;
    sys::gfx::ISurface* m_Depth = nullptr;
    sys::gfx::Viewport m_Viewport;
};
