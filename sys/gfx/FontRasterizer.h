#pragma once
// The CPU half of a font: the face name resolved through fontconfig ("Arial" becomes Liberation
// Sans, which has the same metrics; names it does not know become the system sans), opened with
// FreeType at a height in pixels, and glyphs rasterised on first use into atlas pages of 8-bit
// coverage. The device font uploads pages that changed.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sys::gfx {

struct FontDesc {
    std::wstring face;      // "Arial", "Courier New", ...
    int height = 16;        // pixels: > 0 the character cell (ascent + descent), < 0 the em size
    unsigned weight = 400;  // 100..900, 0 for the normal weight
    bool italic = false;
};

struct ResolvedFace {
    std::string file;     // the font file fontconfig chose
    int index = 0;        // face index inside the file
    std::wstring family;  // its family name ("Liberation Sans")
};

struct GlyphInfo {
    std::uint32_t page = 0;
    std::uint16_t x = 0, y = 0;           // top-left texel in the page
    std::uint16_t width = 0, height = 0;  // 0 for blank glyphs (space)
    std::int16_t left = 0;                // pen position to the bitmap's left edge
    std::int16_t top = 0;                 // baseline to the bitmap's top row (up positive)
    std::int32_t advance = 0;             // pixels to the next pen position
};

struct AtlasPage {
    std::uint32_t size = 0;              // square, size x size texels
    std::vector<std::uint8_t> coverage;  // row 0 the top row
    bool dirty = true;                   // changed since the device last uploaded it
};

class FontRasterizer {
public:
    FontRasterizer();
    ~FontRasterizer();
    FontRasterizer(const FontRasterizer&) = delete;
    FontRasterizer& operator=(const FontRasterizer&) = delete;

    static bool ResolveFace(const FontDesc& desc, ResolvedFace& out);

    // Fails (with the reason) when no font can be found or opened, or the height is not usable.
    bool Open(const FontDesc& desc, std::wstring* error = nullptr);
    bool IsOpen() const;

    const FontDesc& Desc() const { return desc_; }
    const ResolvedFace& Face() const { return resolved_; }
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }  // positive, below the baseline
    int LineHeight() const { return ascent_ + descent_; }

    // The glyph of a character, rasterised into the atlas when first asked for; characters the
    // font lacks show its missing-glyph box. Null only when the font is not open.
    const GlyphInfo* Glyph(char32_t c);

    std::vector<AtlasPage>& Pages() { return pages_; }
    const std::vector<AtlasPage>& Pages() const { return pages_; }

private:
    bool Place(std::uint32_t width, std::uint32_t height, std::uint32_t& page, std::uint32_t& x, std::uint32_t& y);

    struct FreeTypeState;
    std::unique_ptr<FreeTypeState> ft_;
    FontDesc desc_;
    ResolvedFace resolved_;
    int ascent_ = 0, descent_ = 0;
    std::unordered_map<char32_t, GlyphInfo> glyphs_;
    std::vector<AtlasPage> pages_;
    std::uint32_t pageSize_ = 256;
    std::uint32_t shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;  // packing position in the last page
};

}  // namespace sys::gfx
