#pragma once
// Editor flags the game reads and writes. g_AppActive and g_MouseOverView, which the framework
// reads too, live with the framework's program globals (engine/framework/ProgramGlobals.h).
#include <cstdint>

// 1 while keyboard input belongs to a text field or dialog; the game's focus check recomputes it
// every frame.
extern std::uint8_t g_TextInputActive;
// 1 while the scene has unsaved changes; edits set it, the game's start and saving clear it.
extern std::uint8_t g_SceneModified;
