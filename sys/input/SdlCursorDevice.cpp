/*
 * Passes cursor calls to SDL's global mouse functions, each guarded by Available: without the
 * video subsystem, reads and moves return false and Show does nothing.
 */
#include "sys/input/SdlCursorDevice.h"

#include <SDL.h>

namespace sys::input {

bool SdlCursorDevice::Available() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool SdlCursorDevice::GetPosition(CursorPoint* point) {
    if (!point || !Available()) return false;
    SDL_GetGlobalMouseState(&point->x, &point->y);
    return true;
}

bool SdlCursorDevice::SetPosition(int x, int y) { return Available() && SDL_WarpMouseGlobal(x, y) == 0; }

void SdlCursorDevice::Show(bool show) {
    if (Available()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace sys::input
