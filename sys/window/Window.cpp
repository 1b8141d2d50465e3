/*
 * Grows a client rectangle by fixed frame sizes: {0, 0, 640, 480} with WS_OVERLAPPEDWINDOW and no
 * menu becomes {-8, -31, 648, 488}.
 */
#include "sys/window/Window.h"

namespace sys::window {

namespace {
constexpr int kBorder = 8;    // sizing border on each side
constexpr int kCaption = 23;  // title bar
constexpr int kMenuBar = 20;
}  // namespace

Rect AdjustWindowRect(const Rect& client, std::uint32_t style, bool menu) {
    Rect r = client;
    // A caption brings the border with it, even without WS_THICKFRAME.
    if (style & (WS_THICKFRAME | WS_CAPTION)) {
        r.left -= kBorder;
        r.right += kBorder;
        r.bottom += kBorder;
        r.top -= kBorder;
    }
    if (style & WS_CAPTION) r.top -= kCaption;
    if (menu) r.top -= kMenuBar;
    return r;
}

}  // namespace sys::window
