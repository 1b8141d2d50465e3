#pragma once
// The framework's line-by-line text drawing: the caller fills the record and draws line after
// line, each moving the insertion point down by the line height.
#include <cstdint>
#include <string_view>

#include "sys/gfx/Types.h"

namespace sys::gfx {
class Font;
class Sprite;
}  // namespace sys::gfx

namespace Zelta {

struct D3DAppTextHelper {
    sys::gfx::Font* font = nullptr;
    sys::gfx::Sprite* sprite = nullptr;          // null: the font batches on its own
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // red, green, blue, alpha in 0..1
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t lineHeight = 15;

    // E_INVALIDARG without a font, E_FAIL when the font cannot draw the text (the insertion
    // point then stays); else 0.
    HRESULT DrawTextLine(std::wstring_view text);

    // Each channel 255 at 1.0 or above, 0 at 0.0 or below (and for NaN), else value * 255
    // + 0.5 truncated; alpha in the top byte, then red, green, blue.
    static sys::gfx::D3DCOLOR PackColour(const float (&colour)[4]);
};

}  // namespace Zelta
