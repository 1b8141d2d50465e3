/*
 * Gives the editor's shared globals their one definition and the values they start with.
 */
#include "editor/AppGlobals.h"

std::int32_t g_ViewWidth = 0;
std::int32_t g_ViewHeight = 0;
float g_MonitorWidth = 0.0f;
float g_MonitorHeight = 0.0f;
std::uint8_t g_EditorInitialised = 0;
std::uint8_t g_FrameMaximised = 0;
std::int32_t g_ApplicationLook = 215;
CZeltaDesignerView* g_View = nullptr;
