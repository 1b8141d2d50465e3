#include "game/EditorGlobals.h"

std::uint8_t g_TextInputActive = 0;
std::uint8_t g_SceneModified = 0;
