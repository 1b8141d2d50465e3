/*
 * Defines the program-wide values in their start-up state: active, without a device or pending
 * input.
 */
#include "engine/framework/ProgramGlobals.h"

namespace Zelta {

sys::gfx::IDevice* g_EditorDevice = nullptr;
std::uint8_t g_AppActive = 1;
std::uint8_t g_MouseOverView = 0;
std::uint8_t g_CursorOnMenu = 0;
std::int32_t WheelDelta = 0;
std::uint8_t g_QuitRequested = 0;

}  // namespace Zelta
