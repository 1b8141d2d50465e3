/*
 * Draws text on the screen with the shared font and sprite; the statistics helpers build on the
 * one text routine.
 */
#include "engine/core/StatisticsManager.h"
#include "engine/framework/D3DAppTextHelper.h"
#include "engine/framework/SharedFont.h"
#include "sys/gfx/Sprite.h"

namespace Zelta {

int DrawScreenText(const std::wstring& text, int x, int y) {
    D3DAppTextHelper helper;
    helper.font = g_SharedFont;
    helper.sprite = g_SharedSprite;
    helper.x = x;
    helper.y = y;
    helper.lineHeight = 15;
    // The sprite is optional, but when present its Begin must be matched by the End below.
    if (helper.sprite) helper.sprite->Begin(sys::gfx::D3DXSPRITE_ALPHABLEND | sys::gfx::D3DXSPRITE_SORT_TEXTURE);
    helper.DrawTextLine(text);
    if (helper.sprite) helper.sprite->End();
    return 1;
}

int DrawStatisticsHeader(const std::wstring& title) {
    return DrawScreenText(L"******************** " + title + L" ********************", 10, 50);
}

int DrawStatisticsLines(const std::vector<zeStatisticsLine>& lines) {
    // Each line opens and closes its own sprite batch.
    for (const zeStatisticsLine& line : lines) DrawScreenText(line.text, line.x, line.y);
    return 1;
}

}  // namespace Zelta
