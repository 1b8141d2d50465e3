/*
 * Draws text as textured quads: TextLayout turns a string into glyph quads, the rasterizer
 * supplies the glyphs' coverage, UploadPages copies changed atlas pages into textures, and a
 * sprite batch draws them. pages_ runs parallel to the rasterizer's page list, so a quad's page
 * number indexes both. Uploading therefore has to follow layout, which may add pages, and precede
 * drawing.
 */
#include "sys/gfx/Font.h"

#include <cstring>

namespace sys::gfx {

Font::Font(IDevice* device) : device_(device), sprite_(std::make_unique<Sprite>(device)) { device_->AddRef(); }

// The device reference goes last, after the textures and the sprite made from it.
Font::~Font() {
    for (ITexture*& page : pages_) SafeRelease(page);
    sprite_.reset();
    SafeRelease(device_);
}

HRESULT Font::Create(IDevice* device, int height, unsigned weight, bool italic, std::wstring_view face,
                     std::unique_ptr<Font>& out, std::wstring* error) {
    if (!device) return D3DERR_INVALIDCALL;
    std::unique_ptr<Font> font(new Font(device));
    if (!font->rasterizer_.Open(FontDesc{std::wstring(face), height, weight, italic}, error)) return D3DERR_INVALIDCALL;
    out = std::move(font);
    return S_OK;
}

HRESULT Font::UploadPages() {
    std::vector<AtlasPage>& pages = rasterizer_.Pages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        AtlasPage& page = pages[i];
        // The atlas has grown since the last upload; the new texture holds nothing yet, so its
        // page is forced dirty.
        if (i >= pages_.size()) {
            ITexture* texture = nullptr;
            const HRESULT hr =
                device_->CreateTexture(page.size, page.size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
            if (FAILED(hr)) return hr;
            pages_.push_back(texture);
            page.dirty = true;
        }
        if (!page.dirty) continue;
        LockedRect locked;
        const HRESULT hr = pages_[i]->LockRect(0, &locked, nullptr, 0);
        if (FAILED(hr)) return hr;
        for (std::uint32_t y = 0; y < page.size; ++y) {
            auto* row = static_cast<std::uint8_t*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch;
            const std::uint8_t* coverage = page.coverage.data() + std::size_t(y) * page.size;
            for (std::uint32_t x = 0; x < page.size; ++x) {
                // Bytes run blue, green, red, alpha: colour stays white for tinting and coverage
                // goes into alpha.
                row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = 255;
                row[4 * x + 3] = coverage[x];
            }
        }
        pages_[i]->UnlockRect(0);
        // Cleared only after a full copy, so a failed lock is tried again next time.
        page.dirty = false;
    }
    return S_OK;
}

int Font::DrawText(Sprite* sprite, std::wstring_view text, int count, Rect* rect, std::uint32_t format,
                   D3DCOLOR colour) {
    if (count >= 0 && std::size_t(count) < text.size()) text = text.substr(0, std::size_t(count));
    Rect local{0, 0, 0, 0};
    Rect& r = rect ? *rect : local;
    // Without a rectangle there is nothing to clip to, and the empty local one would cut
    // everything away.
    if (!rect) format |= DT_NOCLIP;
    const int height = TextLayout::Layout(rasterizer_, text, r, format, quads_);
    if ((format & DT_CALCRECT) || quads_.empty()) return height;
    if (FAILED(UploadPages())) return 0;

    Sprite* target = sprite;
    // A sprite that is not between Begin and End is passed over in favour of our own.
    if (!target || !target->InBegin()) {
        target = sprite_.get();
        if (FAILED(target->Begin(D3DXSPRITE_ALPHABLEND))) return 0;
    }
    for (const GlyphQuad& q : quads_) {
        // Quads carry texel positions; 64 on a page of 256 becomes 0.25.
        const float size = float(rasterizer_.Pages()[q.page].size);
        target->DrawQuad(pages_[q.page], q.x0, q.y0, q.x1, q.y1, q.u0 / size, q.v0 / size, q.u1 / size, q.v1 / size,
                         colour);
    }
    // Only our own batch is ended here; the caller ends theirs.
    if (target == sprite_.get() && FAILED(target->End())) return 0;
    return height;
}

HRESULT Font::PreloadText(std::wstring_view text) {
    for (wchar_t c : text) rasterizer_.Glyph(static_cast<char32_t>(c));
    return UploadPages();
}

// The page textures are in the managed pool and survive a reset, so only the sprite is told.
HRESULT Font::OnLostDevice() { return sprite_->OnLostDevice(); }

HRESULT Font::OnResetDevice() { return sprite_->OnResetDevice(); }

}  // namespace sys::gfx
