#pragma once
// Placement of text in a rectangle for DrawText: lines split at '\n' (unless single-line),
// aligned left, centred or right and top, vertically centred or bottom; glyph quads clipped to
// the rectangle unless no-clip is asked for; calc-rect measures instead of placing.
#include <cstdint>
#include <string_view>
#include <vector>

#include "sys/gfx/FontRasterizer.h"
#include "sys/gfx/Types.h"

namespace sys::gfx {

// DrawText format flags, with their numbers.
enum : std::uint32_t {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
};

// One glyph on screen: pixel rectangle and the atlas texels it shows.
struct GlyphQuad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels, top-left origin
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas texels
    std::uint32_t page = 0;
};

class TextLayout {
public:
    // Lays out `text` in `rect`. Returns the height of the text in pixels (0 on failure). With
    // DT_CALCRECT the rectangle's right and bottom are set to fit the text and no quads are
    // produced.
    static int Layout(FontRasterizer& font, std::wstring_view text, Rect& rect, std::uint32_t format,
                      std::vector<GlyphQuad>& quads);
};

}  // namespace sys::gfx
