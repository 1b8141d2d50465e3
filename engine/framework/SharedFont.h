#pragma once
// The application's shared font and sprite for screen text. The host creates the font (bold,
// 25 pixels, "Arial") at start-up; nothing creates the shared sprite, so screen text is drawn
// without one unless a host provides it.
namespace sys::gfx {
class Font;
class Sprite;
}  // namespace sys::gfx

namespace Zelta {

extern sys::gfx::Font* g_SharedFont;
extern sys::gfx::Sprite* g_SharedSprite;

}  // namespace Zelta
