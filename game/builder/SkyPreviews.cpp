/*
 * Turns a sky image into a small picture held as pixel rows per slot. Load decodes the file or the
 * embedded bytes, and Draw uploads the image as a temporary texture, renders it and reads the
 * result back. All slots share one render target, made by the first draw that needs it, so only
 * the rows last between loads.
 */
#include "game/builder/SkyPreviews.h"

#include "engine/core/FrameDevice.h"
#include "sys/gfx/Device.h"
#include "sys/gfx/DeviceStateSaver.h"
#include "sys/gfx/Image.h"
#include "sys/gfx/Sprite.h"
#include "sys/gfx/Texture.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/os/Path.h"

namespace {
// GetRows returns a reference, so a bad slot needs an empty vector that outlives the call.
const std::vector<std::uint32_t> kNoRows;
}  // namespace

HRESULT zeSkyPreviews::LoadSkyImage(const std::wstring& path, sys::gfx::Image& image) {
    using sys::gfx::TextureLoader;
    const HRESULT result = TextureLoader::LoadImageFile(sys::os::ResolvePath(path), image);
    if (SUCCEEDED(result) || !sys::os::FallsBackToDds(path)) return result;
    // When the fallback runs, its result replaces the first failure.
    return TextureLoader::LoadImageFile(sys::os::ResolvePath(sys::os::DdsSibling(path)), image);
}

int zeSkyPreviews::Load(std::int32_t slot, const std::wstring& path, std::span<const std::uint8_t> data) {
    if (slot < 0 || slot >= kSlotCount) return 0;
    std::vector<std::uint32_t>& rows = m_Rows[static_cast<std::size_t>(slot)];
    // Cleared before reading, so a failed load leaves the slot empty instead of showing its
    // previous picture.
    rows.clear();
    sys::gfx::Image image;
    const HRESULT read = data.empty() ? LoadSkyImage(path, image) : sys::gfx::TextureLoader::LoadImageMemory(data, image);
    if (FAILED(read)) return 0;
    return Draw(image, rows);
}

int zeSkyPreviews::Draw(const sys::gfx::Image& image, std::vector<std::uint32_t>& rows) {
    using namespace sys::gfx;
    IDevice* device = Zelta::FrameDevice(Zelta::NoDeviceReport::Silent);
    if (!device) return 0;
    // A failed creation is tried again on the next draw.
    if (!m_Target.IsReady() && !m_Target.Create(device, kSize, kSize)) return 0;
    ITexture* texture = nullptr;
    TextureLoadOptions options;
    options.mipLevels = 1;
    if (FAILED(TextureLoader::CreateTexture(device, image, options, &texture))) return 0;
    bool drawn = false;
    {
        // The inner block ends the state saver and then the target scope before the texture is
        // released.
        const zeOffscreenScope scope(device, m_Target);
        // The frame's fog would tint the picture.
        DeviceStateSaver states(device);
        states.SetRenderState(D3DRS_FOGENABLE, 0);
        if (SUCCEEDED(device->BeginScene())) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
            Sprite sprite(device);
            sprite.Begin(0);
            // The quad fills the square target whatever the image's proportions, so a 440 x 220
            // image is halved in width only.
            sprite.DrawQuad(texture, 0.0f, 0.0f, static_cast<float>(kSize), static_cast<float>(kSize), 0.0f, 0.0f, 1.0f,
                            1.0f, 0xFFFFFFFFu);
            sprite.End();
            device->EndScene();
            drawn = m_Target.ReadRows(device, rows);
        }
    }
    SafeRelease(texture);
    // Empty rows mean no picture, so nothing from a failed readback may stay.
    if (!drawn) rows.clear();
    return drawn ? 1 : 0;
}

const std::vector<std::uint32_t>& zeSkyPreviews::GetRows(std::int32_t slot) const {
    return slot >= 0 && slot < kSlotCount ? m_Rows[static_cast<std::size_t>(slot)] : kNoRows;
}
