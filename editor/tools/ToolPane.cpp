/*
 * Builds a pane's toolbar from a toolbar resource and lets other code press its buttons by command
 * id. The constructor cuts one 16-pixel picture per button out of a single bitmap strip, in the
 * order of the resource's buttons; RunToolbarCommand later finds a button by the same id.
 */
#include "editor/tools/ToolPane.h"

#include <algorithm>

#include <wx/image.h>

#include "editor/BaseDlg.h"
#include "editor/PaneTable.h"

namespace {

// Button n of the strip, or a plain face where the strip is missing.
wxBitmap ButtonImage(const wxBitmap& strip, int n) {
    constexpr int side = 16;
    // Button 2 needs a strip at least 48 pixels wide; a narrower one gives that button the grey
    // face while earlier buttons keep their pictures.
    if (strip.IsOk() && strip.GetWidth() >= (n + 1) * side && strip.GetHeight() >= side)
        return strip.GetSubBitmap(wxRect(n * side, 0, side, side));
    wxImage face(side, side);
    face.SetRGB(wxRect(0, 0, side, side), 192, 192, 192);
    return wxBitmap(face);
}

}  // namespace

CPaneToolBar::CPaneToolBar(wxWindow* parent, bool enabled, int resource, int highColourBitmap)
    : wxToolBar(parent, resource, wxDefaultPosition, wxSize(-1, kPaneToolbarHeight),
                wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER) {
    wxBitmap strip = ResourcePictureBitmap(highColourBitmap);
    if (!strip.IsOk()) strip = ResourcePictureBitmap(resource);
    SetToolBitmapSize(wxSize(16, 16));
    int n = 0;
    for (const ToolbarButton& button : ToolbarButtons(resource)) {
        const bool check = button.command == kPaneCategorized || button.command == kPaneAlphabetic;
        AddTool(button.command, button.text, ButtonImage(strip, n++), button.text, check ? wxITEM_CHECK : wxITEM_NORMAL);
        EnableTool(button.command, enabled);
    }
    Realize();
    // GTK pads its tool buttons: a toolbar held to 20 pixels would cut its pictures off.
    SetMinSize(wxSize(-1, std::max(kPaneToolbarHeight, GetBestSize().y)));
}

bool RunToolbarCommand(CDockablePane& pane, int id) {
    wxToolBar* toolbar = pane.GetToolbar();
    if (!toolbar || !toolbar->FindById(id) || !toolbar->GetToolEnabled(id)) return false;
    wxCommandEvent event(wxEVT_TOOL, id);
    event.SetEventObject(toolbar);
    // The handlers run before this call returns. Its result is dropped, so the function reports
    // true even when no handler took the event.
    toolbar->ProcessWindowEvent(event);
    return true;
}
