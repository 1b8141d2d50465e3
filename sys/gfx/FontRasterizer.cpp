/*
 * Finds a font file through fontconfig, opens it with FreeType and packs rendered glyphs into
 * square coverage pages. Open resets the cache and the pages, then fixes the metrics and page size
 * on which later packing depends. Glyph looks in the cache first, and otherwise renders the
 * character, asks Place for room and copies the bitmap in. Pages fill shelf by shelf, only the
 * last one takes new glyphs, and a changed page is flagged dirty for whoever uploads it.
 */
#include "sys/gfx/FontRasterizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "sys/os/Text.h"

namespace sys::gfx {

namespace {

constexpr int kMaxHeight = 1024;
constexpr std::uint32_t kPadding = 1;  // empty texels between glyphs, so filtering never bleeds

bool Fail(std::wstring* error, const std::wstring& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

// Owns the FreeType handles, so an early return from Open frees whatever had been opened. The face
// must go before the library that made it.
struct FontRasterizer::FreeTypeState {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeState() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

FontRasterizer::FontRasterizer() = default;
FontRasterizer::~FontRasterizer() = default;

// Builds a pattern from the description, lets fontconfig pick the closest match and copies out the
// file, face index and family. The strings belong to the match, so they are copied before it is
// destroyed.
bool FontRasterizer::ResolveFace(const FontDesc& desc, ResolvedFace& out) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    const std::string family = os::WideToUtf8(desc.face);
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Whatever the name, fall back on the sans family rather than fontconfig's first font.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(desc.weight == 0 ? 400 : int(desc.weight)));
    FcPatternAddInteger(pattern, FC_SLANT, desc.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch: they apply the configured aliases and fill
    // in properties the pattern leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    FcChar8* name = nullptr;
    int index = 0;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        out.file = reinterpret_cast<const char*>(file);
        out.index = FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
        out.family = FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name
                         ? os::Utf8ToWide(reinterpret_cast<const char*>(name))
                         : std::wstring();
    }
    FcPatternDestroy(match);
    return ok;
}

bool FontRasterizer::Open(const FontDesc& desc, std::wstring* error) {
    // The old font is dropped before the checks, so a failed Open leaves the object closed rather
    // than on its previous font. GlyphInfo pointers handed out earlier become invalid here.
    ft_.reset();
    glyphs_.clear();
    pages_.clear();
    if (desc.height == 0 || desc.height > kMaxHeight || desc.height < -kMaxHeight)
        return Fail(error, os::FormatW(L"the font height %d is not supported", desc.height));
    ResolvedFace resolved;
    if (!ResolveFace(desc, resolved)) return Fail(error, os::FormatW(L"no font found for \"%s\"", desc.face));
    auto state = std::make_unique<FreeTypeState>();
    if (FT_Init_FreeType(&state->library) != 0) return Fail(error, L"the font engine cannot start");
    if (FT_New_Face(state->library, resolved.file.c_str(), resolved.index, &state->face) != 0)
        return Fail(error, os::FormatW(L"the font file %s cannot be opened", os::Utf8ToWide(resolved.file)));
    // A positive height is the character cell, as the font's ascent plus descent; a negative
    // one the em size.
    FT_Size_RequestRec request{};
    request.type = desc.height > 0 ? FT_SIZE_REQUEST_TYPE_CELL : FT_SIZE_REQUEST_TYPE_NOMINAL;
    // FreeType takes sizes in 1/64 pixel, so 16 pixels are requested as 1024.
    request.height = static_cast<FT_Long>(std::abs(desc.height)) * 64;
    if (FT_Request_Size(state->face, &request) != 0) return Fail(error, L"the font cannot take that height");
    const FT_Size_Metrics& m = state->face->size->metrics;
    // Rounds 1/64 pixels up: an ascender of 900 gives (900 + 63) >> 6 = 15. With a cell height of
    // 18 the descent then becomes 3, whatever the font says.
    ascent_ = static_cast<int>((m.ascender + 63) >> 6);
    descent_ = static_cast<int>((-m.descender + 63) >> 6);
    if (desc.height > 0) descent_ = std::max(0, desc.height - ascent_);  // the cell is exactly the height
    ft_ = std::move(state);
    desc_ = desc;
    resolved_ = std::move(resolved);
    // Doubles from 256 until four lines fit, up to 4096: a line height of 100 needs 400 and gets
    // 512.
    pageSize_ = 256;
    while (pageSize_ < 4096 && pageSize_ < std::uint32_t(LineHeight()) * 4) pageSize_ *= 2;
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    return true;
}

bool FontRasterizer::IsOpen() const { return ft_ != nullptr; }

// Finds room for a glyph plus padding on its left and top. It continues the current shelf, else
// starts a new shelf below the tallest glyph of this one, else opens a new page. Returns false
// only when the glyph is larger than a whole page.
bool FontRasterizer::Place(std::uint32_t width, std::uint32_t height, std::uint32_t& page, std::uint32_t& x,
                           std::uint32_t& y) {
    const std::uint32_t w = width + kPadding, h = height + kPadding;
    if (w > pageSize_ || h > pageSize_) return false;
    if (pages_.empty() || shelfX_ + w > pageSize_) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    if (pages_.empty() || shelfY_ + h > pageSize_) {
        AtlasPage fresh;
        fresh.size = pageSize_;
        fresh.coverage.assign(std::size_t(pageSize_) * pageSize_, 0);
        pages_.push_back(std::move(fresh));
        shelfX_ = shelfY_ = shelfHeight_ = 0;
    }
    page = static_cast<std::uint32_t>(pages_.size() - 1);
    x = shelfX_ + kPadding;
    y = shelfY_ + kPadding;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const GlyphInfo* FontRasterizer::Glyph(char32_t c) {
    if (!ft_) return nullptr;
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return &it->second;
    GlyphInfo info;
    FT_Face face = ft_->face;
    const FT_UInt index = FT_Get_Char_Index(face, c);  // 0: the missing-glyph box
    // A glyph that fails to load is still cached, blank and with no advance, so it is not tried
    // again at each use.
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // Rounds to the nearest pixel: 610/64 (about 9.5) gives (610 + 32) >> 6 = 10.
        info.advance = static_cast<std::int32_t>((slot->advance.x + 32) >> 6);
        info.left = static_cast<std::int16_t>(slot->bitmap_left);
        info.top = static_cast<std::int16_t>(slot->bitmap_top);
        std::uint32_t page = 0, x = 0, y = 0;
        // Blank glyphs, and any that find no room, keep their advance but have zero width and
        // height.
        if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY &&
            Place(bitmap.width, bitmap.rows, page, x, y)) {
            AtlasPage& target = pages_[page];
            // Copied row by row because the bitmap's pitch may differ from its width and may be
            // negative.
            for (unsigned row = 0; row < bitmap.rows; ++row)
                std::memcpy(target.coverage.data() + std::size_t(y + row) * target.size + x,
                            bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch, bitmap.width);
            target.dirty = true;
            info.page = page;
            info.x = static_cast<std::uint16_t>(x);
            info.y = static_cast<std::uint16_t>(y);
            info.width = static_cast<std::uint16_t>(bitmap.width);
            info.height = static_cast<std::uint16_t>(bitmap.rows);
        }
    }
    // Map nodes do not move when the table grows, so the returned pointer stays valid until the
    // next Open.
    return &glyphs_.emplace(c, info).first->second;
}

}  // namespace sys::gfx
