/*
 * Defines the shared editor state, which starts cleared, null or empty.
 */
#include "game/EditorGlobals.h"

std::uint8_t g_TextInputActive = 0;
std::uint8_t g_SceneModified = 0;
std::uint8_t g_MouseOutsideView = 0;
Zelta::zeIElement* g_pHoverPart = nullptr;
std::vector<Zelta::zeIElement*> g_JointTargetParts;
