#pragma once
// A docking pane that tells the game when it gets the focus or is shown: the track and support
// panes switch the node markers on focus; the scenery builder and light panes report their
// showing. The callbacks are filled by the game; the pane calls only those it was given.
#include <cstdint>
#include <functional>
#include <string_view>

#include "editor/DockablePane.h"
#include "game/bridge/EditorCallback.h"

class wxFocusEvent;
class wxChildFocusEvent;

class CGamePane : public CDockablePane {
public:
    CGamePane(wxWindow* parent, wxWindowID id);

    // Focus: m_OnFocus with 0, once the game has set m_bOnFocus.
    EditorCallback m_OnFocus;
    std::uint8_t m_bOnFocus = 0;
    // Showing, while a scene exists: m_OnShow with a show record pointing at `*m_ShowMode`.
    // A pane that also reports hiding first sets that mode to 0.
    EditorCallback m_OnShow;
    std::int32_t* m_ShowMode = nullptr;
    bool m_ReportHiding = false;
    // The pane's own tool hears of its showing and hiding first (the light pane's dialog).
    std::function<void(bool shown)> m_OnShown;
    // The node pane's "Close" (a node command record of zeros) and the Properties pane's edits.
    EditorCallback m_OnCommand;
    EditorCallback m_OnPropertyChanged;

    // What the window's focus events do, and what the frame does when it shows or hides the pane.
    void PaneFocused();
    void PaneShown(bool shown);

private:
    void OnSetFocus(wxFocusEvent& event);
    void OnChildFocus(wxChildFocusEvent& event);
};

// The pane for a pane class of the pane table: a CGamePane for the panes the game hears from
// (track, support, node, properties, scenery builder, light; the Properties pane a CProperties),
// a plain pane otherwise.
CDockablePane* CreateToolPane(wxWindow* parent, wxWindowID id, std::string_view paneClass);
