#pragma once
// A font on the device: FontRasterizer's atlas pages as textures (white, coverage in alpha) and
// DrawText through a sprite batch, the caller's or its own.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sys/gfx/Device.h"
#include "sys/gfx/FontRasterizer.h"
#include "sys/gfx/Sprite.h"
#include "sys/gfx/TextLayout.h"

namespace sys::gfx {

class Font {
public:
    // height in pixels (> 0 the cell, < 0 the em), weight 0..1000 (0 normal, 700 bold), face as
    // the caller names it ("Arial"). Fails when no font can be opened for it.
    static HRESULT Create(IDevice* device, int height, unsigned weight, bool italic, std::wstring_view face,
                          std::unique_ptr<Font>& out, std::wstring* error = nullptr);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Draws `count` characters of the text (-1: all) in the rectangle with DrawText's format
    // flags and an ARGB colour, batched in `sprite` when given (it must be between Begin and
    // End). Returns the text's height in pixels; with DT_CALCRECT the rectangle is set to fit
    // the text and nothing is drawn. 0 when it cannot draw.
    int DrawText(Sprite* sprite, std::wstring_view text, int count, Rect* rect, std::uint32_t format, D3DCOLOR colour);
    // Rasterises the characters now, so that drawing them later uploads nothing.
    HRESULT PreloadText(std::wstring_view text);

    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

    FontRasterizer& Rasterizer() { return rasterizer_; }
    std::size_t PageCount() const { return pages_.size(); }

private:
    explicit Font(IDevice* device);
    HRESULT UploadPages();

    IDevice* device_;
    FontRasterizer rasterizer_;
    std::vector<ITexture*> pages_;  // managed textures, one per atlas page
    std::unique_ptr<Sprite> sprite_;
    std::vector<GlyphQuad> quads_;
};

}  // namespace sys::gfx
