/*
 * Copies a rectangle of the root window into an image over a display connection opened for this
 * one call. The rectangle is clipped to the default screen first, while the image keeps the full
 * requested size.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "tests/editor/ScreenRead.h"

namespace editor_test {

wxImage ReadScreenArea(const wxRect& area) {
    wxImage image(area.width, area.height);  // black where the area leaves the screen
    Display* display = XOpenDisplay(nullptr);
    if (!display) return image;
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    // XGetImage fails with BadMatch when the rectangle leaves the root window, hence the clipping.
    // With area.x -10 and width 100, columns 0 to 89 are read and land at image columns 10 to 99.
    const int left = std::max(area.x, 0), top = std::max(area.y, 0);
    const int right = std::min(area.x + area.width, screenWidth);
    const int bottom = std::min(area.y + area.height, screenHeight);
    if (right > left && bottom > top) {
        if (XImage* x = XGetImage(display, DefaultRootWindow(display), left, top, static_cast<unsigned>(right - left),
                                  static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap)) {
            for (int y = top; y < bottom; ++y)
                for (int xx = left; xx < right; ++xx) {
                    const unsigned long p = XGetPixel(x, xx - left, y - top);
                    image.SetRGB(xx - area.x, y - area.y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
                }
            XDestroyImage(x);
        }
    }
    XCloseDisplay(display);
    return image;
}

}  // namespace editor_test
