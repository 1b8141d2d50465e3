#pragma once
// The game's theme as the engine's drawing needs it: scenery of some render presets takes other
// colours in the children's theme.
#include <cstdint>

namespace Zelta {

// 1 while the game runs the theme "Kids", 0 otherwise; set by the game's start-up.
inline std::uint8_t g_KidsTheme = 0;

}  // namespace Zelta
