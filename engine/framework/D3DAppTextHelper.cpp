/*
 * Draws a line of text at the record's insertion point, with its float colour packed into 32 bits,
 * and defines the shared font, sprite and line pointers, which start null.
 */
#include "engine/framework/D3DAppTextHelper.h"

#include "engine/framework/SharedFont.h"
#include "sys/gfx/Font.h"
#include "sys/gfx/TextLayout.h"
#include "sys/os/Result.h"

namespace Zelta {

sys::gfx::Font* g_SharedFont = nullptr;
sys::gfx::Sprite* g_SharedSprite = nullptr;
sys::gfx::Line* g_SharedLine = nullptr;

namespace {
std::uint32_t Channel(float value) {
    if (value >= 1.0f) return 255;
    // The negated test also catches NaN, whose conversion to an integer would be undefined.
    if (!(value > 0.0f)) return 0;
    return static_cast<std::uint32_t>(value * 255.0f + 0.5f);
}
}  // namespace

sys::gfx::D3DCOLOR D3DAppTextHelper::PackColour(const float (&c)[4]) {
    return Channel(c[3]) << 24 | Channel(c[0]) << 16 | Channel(c[1]) << 8 | Channel(c[2]);
}

HRESULT D3DAppTextHelper::DrawTextLine(std::wstring_view text) {
    if (!font) return E_INVALIDARG;
    // The rectangle gives only the starting corner; DT_NOCLIP lets the text run past its zero
    // size.
    sys::gfx::Rect rect{x, y, 0, 0};
    // The font answers 0 for text it could not draw; an empty line has nothing to draw.
    if (font->DrawText(sprite, text, -1, &rect, sys::gfx::DT_NOCLIP, PackColour(colour)) == 0 && !text.empty())
        return E_FAIL;
    y += lineHeight;
    return S_OK;
}

}  // namespace Zelta
