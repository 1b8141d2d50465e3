#pragma once
// The cursor as the toolkit of the focused window reads and moves it, in screen pixels. The
// editor's view installs its toolkit's functions; the framework's SDL window is served by SDL.
#include <cstdint>

namespace sys::input {

struct CursorPoint {
    std::int32_t x = 0, y = 0;
    friend constexpr bool operator==(CursorPoint a, CursorPoint b) { return a.x == b.x && a.y == b.y; }
};

class ICursorDevice {
public:
    virtual ~ICursorDevice() = default;
    virtual bool GetPosition(CursorPoint* point) = 0;
    // False when the toolkit cannot move the cursor (some Wayland sessions).
    virtual bool SetPosition(int x, int y) = 0;
    virtual void Show(bool show) = 0;
};

}  // namespace sys::input
