#pragma once
// The editor application's named globals: what start-up, the view and the frame publish for each
// other and for the game.
#include <cstdint>

class CZeltaDesignerView;

// The view's client size in pixels, kept by its swap-chain sizing.
extern std::int32_t g_ViewWidth;
extern std::int32_t g_ViewHeight;
// The size of the monitor nearest the view, read at start-up.
extern float g_MonitorWidth;
extern float g_MonitorHeight;
// 1 once start-up has finished: from then on the view draws engine frames.
extern std::uint8_t g_EditorInitialised;
// 1 when the frame's last size change was a maximise.
extern std::uint8_t g_FrameMaximised;
// The chosen look command, 210 to 218 (215 by default).
extern std::int32_t g_ApplicationLook;
// The view, published by its constructor.
extern CZeltaDesignerView* g_View;
