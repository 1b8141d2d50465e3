#pragma once
// The application's shared font and sprite for screen text, and its line object for overlays. The
// host creates the font (bold, 25 pixels, "Arial") and the line at start-up; nothing creates the
// shared sprite, so screen text is drawn without one unless a host provides it.
namespace sys::gfx {
class Font;
class Line;
class Sprite;
}  // namespace sys::gfx

namespace Zelta {

extern sys::gfx::Font* g_SharedFont;
extern sys::gfx::Sprite* g_SharedSprite;
extern sys::gfx::Line* g_SharedLine;

}  // namespace Zelta
