#pragma once
// The window shown while the editor starts: the program's name, its version and a word that it is
// loading, centred on the screen, until the tool dialogs are ready.
#include <wx/frame.h>

class CZeltaSplash : public wxFrame {
public:
    CZeltaSplash();
    // How many splash windows were shown in this process (start-up shows one).
    static int ShownCount() { return s_Shown; }

private:
    void OnPaint(wxPaintEvent& event);

    bool m_Painted = false;
    static inline int s_Shown = 0;
};
