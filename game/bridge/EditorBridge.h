#pragma once
// The editor bridge's operations outside the game process.
#include <cstdint>

#include "game/core/Game.h"

// Once per frame: recomputes g_TextInputActive from the focused window and hands the focus back to
// the view when an edit control holds it while a navigation key is down. Returns 1.
int ReclaimViewFocus();
// Pauses (1) or resumes (0) the game's entity list. Returns 1.
int PauseEntityList(zeGame* game, std::int32_t pause);
// True while the key is held or was pressed since the last query, as long as the keyboard is the
// view's (the application is active and no text field has it).
bool IsKeyDown(int virtualKey);
