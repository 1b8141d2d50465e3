#pragma once
// The arrows of the tool panes' number fields: a spin button that GTK lets be as low as its arrow
// pictures. The theme's spin button asks for at least the height of a full text entry (some 34
// pixels), more than the panes' rows of 18 to 28 pixels give it, and GTK then warns at every
// layout. The arrows look the same at either height; only the minimum changes, and the best size
// stays the theme's, so layouts by sizers are as before.
#include <wx/spinbutt.h>

class CSpinArrows : public wxSpinButton {
public:
    CSpinArrows(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxSP_VERTICAL);

protected:
    wxSize DoGetBestSize() const override { return m_ThemeSize; }

private:
    wxSize m_ThemeSize;
};
