#include "editor/tools/SpinArrows.h"

CSpinArrows::CSpinArrows(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxSpinButton(parent, id, pos, size, style) {
    m_ThemeSize = wxSpinButton::DoGetBestSize();
    // The arrow pictures are 16 pixels high; the entry part shows no text.
    GTKApplyCssStyle(
        "spinbutton, spinbutton entry, spinbutton button { min-height: 16px; padding-top: 0; padding-bottom: 0; }");
}
