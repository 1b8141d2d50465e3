#pragma once
// The cursor as the 3-D view reads and moves it, for the program's input: its position on the
// screen, a warp into the view, and hiding it over the view. Showing and hiding count as the
// system's cursor display count does: the cursor shows while the count is 0 or more, so every
// hide needs its show.
#include "sys/input/CursorDevice.h"

class wxWindow;

class ViewCursor final : public sys::input::ICursorDevice {
public:
    explicit ViewCursor(wxWindow& view) : m_View(view) {}

    bool GetPosition(sys::input::CursorPoint* point) override;
    bool SetPosition(int x, int y) override;
    void Show(bool show) override;
    int DisplayCount() const { return m_Count; }

private:
    wxWindow& m_View;
    int m_Count = 0;
};
