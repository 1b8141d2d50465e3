/*
 * Reads display modes and rectangles from SDL and turns them into the graphics layer's types.
 * QueryDisplays takes one snapshot of display 0, holding SDL's video only while it reads and
 * falling back to the fixed headless list. DisplayReader instead keeps the video subsystem from
 * its first successful read until its destructor, and reports failure rather than inventing a
 * display.
 */
#include "sys/window/Displays.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "sys/window/SdlWindow.h"

namespace sys::window {

namespace {

// Chosen by colour depth alone, so channel order is ignored and any depth not listed, such as 24
// or 32, becomes X8R8G8B8.
sys::gfx::D3DFORMAT FormatOf(Uint32 pixelFormat) {
    switch (SDL_BITSPERPIXEL(pixelFormat)) {
        case 15: return sys::gfx::D3DFMT_X1R5G5B5;
        case 16: return sys::gfx::D3DFMT_R5G6B5;
        case 30: return sys::gfx::D3DFMT_A2R10G10B10;
        default: return sys::gfx::D3DFMT_X8R8G8B8;
    }
}

sys::gfx::DisplayMode ModeOf(const SDL_DisplayMode& m) {
    // SDL reports 0 for an unknown refresh rate; the clamp keeps a negative one from wrapping to a
    // huge unsigned value.
    return {static_cast<std::uint32_t>(m.w), static_cast<std::uint32_t>(m.h),
            static_cast<std::uint32_t>(std::max(m.refresh_rate, 0)), FormatOf(m.format)};
}

}  // namespace

sys::gfx::DisplaySetup HeadlessDisplays() {
    sys::gfx::DisplaySetup setup;
    constexpr std::uint32_t sizes[][2] = {{640, 480},   {800, 600},  {1024, 768}, {1280, 720},
                                          {1280, 1024}, {1600, 900}, {1920, 1080}};
    for (const auto& s : sizes) setup.modes.push_back({s[0], s[1], 60, sys::gfx::D3DFMT_X8R8G8B8});
    setup.desktop = {1920, 1080, 60, sys::gfx::D3DFMT_X8R8G8B8};
    return setup;
}

sys::gfx::DisplaySetup QueryDisplays() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return HeadlessDisplays();
    sys::gfx::DisplaySetup setup;
    SDL_DisplayMode mode;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i)
        if (SDL_GetDisplayMode(0, i, &mode) == 0) setup.modes.push_back(ModeOf(mode));
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        setup.desktop = ModeOf(mode);
        // A display that lists no modes still offers its desktop mode, so the list is not empty
        // once the desktop is known.
        if (setup.modes.empty()) setup.modes.push_back(setup.desktop);
        setup.monitor = kSdlMonitorBase;
    }
    // Pairs with the successful init above; the early return skips it because nothing was acquired
    // there.
    ReleaseSdlVideo();
    if (setup.modes.empty()) return HeadlessDisplays();
    return setup;
}

bool DisplayInfoOf(int display, MonitorInfo* info) {
    SDL_Rect bounds, usable;
    if (!info || display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return false;
    // Without a usable area the work area is the whole display.
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) usable = bounds;
    // Right and bottom are one past the last pixel: a display at x 1920 that is 1280 wide spans
    // 1920 to 3200.
    info->monitor = {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
    info->work = {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    info->primary = display == 0;
    return true;
}

DisplayReader::~DisplayReader() {
    if (held_) ReleaseSdlVideo();
}

bool DisplayReader::Ready() {
    if (!tried_) {
        // Set before the attempt, so a failure is remembered too and later calls just return
        // held_.
        tried_ = true;
        held_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        // Without a display server SDL falls back to drivers that make up a screen; that is no
        // display.
        const char* driver = held_ ? SDL_GetCurrentVideoDriver() : nullptr;
        // The init succeeded here, so the hold has to be given back before held_ is cleared; the
        // destructor releases only while held_ is true.
        if (held_ && (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
            ReleaseSdlVideo();
            held_ = false;
        }
    }
    return held_;
}

bool DisplayReader::DesktopMode(std::uint32_t display, sys::gfx::DisplayMode* mode) {
    // Indices above the largest int would turn negative in the cast below. This test comes before
    // Ready, so a bad argument does not start SDL's video.
    if (!mode || display > 0x7FFFFFFFu || !Ready()) return false;
    SDL_DisplayMode current;
    if (SDL_GetDesktopDisplayMode(static_cast<int>(display), &current) != 0) return false;
    *mode = ModeOf(current);
    return true;
}

bool DisplayReader::Info(std::uint32_t display, MonitorInfo* info) {
    if (!info || display > 0x7FFFFFFFu || !Ready()) return false;
    return DisplayInfoOf(static_cast<int>(display), info);
}

}  // namespace sys::window
