#pragma once
// The tool pane of the kit: the shell's docking pane (CDockablePane) with its dialog below an
// optional pane toolbar at least 20 pixels high (taller where the toolkit's buttons need it). The
// toolbar holds the four buttons of toolbar resource 151 ("Categorized", "Alphabetic",
// "Properties", "Events"); a pane that answers them binds wxEVT_TOOL
// for their ids, the others show them disabled. Its commands run by id through RunToolbarCommand,
// exactly as a click sends them.
#include <wx/toolbar.h>

#include "editor/DockablePane.h"

using ToolPane = CDockablePane;

enum : int {
    kPaneCategorized = 22878,
    kPaneAlphabetic = 22879,
    kPaneProperties = 22880,
    kPaneEvents = 22881,
};
inline constexpr int kPaneToolbarResource = 151;
inline constexpr int kPaneToolbarHighColourBitmap = 196;
inline constexpr int kPaneToolbarHeight = 20;

// The node pane's toolbar: one button, "Close" (the closed-circuit toggle), from resource 353
// (bitmap 357 when the application's high-colour flag is set).
inline constexpr int kNodeToolbarResource = 353;
inline constexpr int kNodeToolbarHighColourBitmap = 357;
inline constexpr int kNodeClose = 32771;

class CPaneToolBar : public wxToolBar {
public:
    // enabled: the pane answers the buttons; otherwise they show disabled. resource: the toolbar
    // whose buttons it holds, with its high-colour bitmap.
    CPaneToolBar(wxWindow* parent, bool enabled, int resource = kPaneToolbarResource,
                 int highColourBitmap = kPaneToolbarHighColourBitmap);
};

// Sends the toolbar command `id` to the pane as its button would; false when the pane has no
// toolbar or the button is disabled.
bool RunToolbarCommand(CDockablePane& pane, int id);
