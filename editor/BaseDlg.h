#pragma once
// The base of every tool dialog that a docking pane holds: a panel made once with its pane.
// The main frame calls InitDialog for every tool dialog after each scene change; the first call
// builds the dialog, later ones let a derived dialog refresh its contents.
#include <cstdint>

#include <wx/panel.h>

class CBaseDlg : public wxPanel {
public:
    CBaseDlg(wxWindow* parent, wxWindowID id);
    // Always 1.
    virtual long InitDialog(std::uintptr_t wParam, std::intptr_t lParam);
    // Builds the palette's items; the base has none.
    virtual void BuildThumbnailList(bool withCaptions);
    bool IsInitialised() const { return m_Initialised != 0; }

protected:
    std::uint8_t m_Initialised = 0;
};
