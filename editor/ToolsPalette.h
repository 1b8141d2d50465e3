#pragma once
// A tool palette: a toolbar whose buttons stand in a fixed number of columns, for the main
// frame's twelve palettes ("Scenery", "Libraries", ...). It draws its own buttons, so that the
// columns are exact; it sends wxEVT_TOOL (== wxEVT_MENU) with the button's identifier up to the
// frame as a toolbar does, and asks the frame for each button's state through wxEVT_UPDATE_UI.
//
// The main frame hosts a palette as an AUI toolbar pane:
//     auto* scenery = new CToolsPalette(frame, 126, "Scenery");      // tool size 24 x 24
//     scenery->AddTool(32801, bitmap, "Trees");                       // ... one per button
//     manager.AddPane(scenery, wxAuiPaneInfo().Name("Scenery").Caption("Scenery").ToolbarPane()
//                                  .Float().FloatingPosition(100, 280).Hide());
//     scenery->SetColumns(2);               // re-sizes its pane in the manager
//     ...                                   // at the end of the frame's creation:
//     scenery->SetStandardLayout(true);     // from now on one row, like an ordinary toolbar
// SetColumns and Realize tell the frame's wxAuiManager (when the palette is one of its panes) the
// palette's new best size and update it.
#include <vector>

#include <wx/bmpbndl.h>
#include <wx/control.h>

#include "editor/PaletteLayout.h"

class CToolsPalette : public wxControl {
public:
    CToolsPalette(wxWindow* parent, wxWindowID id, const wxString& title, const wxSize& toolSize = wxSize(24, 24));

    // A button of the tool size (its column width and row height); `kind` wxITEM_NORMAL, or
    // wxITEM_CHECK for a button that stays down until clicked again.
    void AddTool(int id, const wxBitmapBundle& bitmap, const wxString& shortHelp, wxItemKind kind = wxITEM_NORMAL);
    // A control (a combo box), created as a child of the palette, placed where a button would go.
    void AddControl(wxWindow* control);
    // Every item gone (a control item's window stays the caller's); Realize places what is added
    // next.
    void ClearTools();
    // Places the items and updates the best size (after adding items).
    void Realize();

    // The column count (1 at construction); at least 1.
    void SetColumns(int columns);
    int GetColumns() const { return m_Columns; }
    // The standard layout (false at construction) places the items in one row. Setting it does
    // not move anything by itself; the next Realize or SetColumns does.
    void SetStandardLayout(bool standard) { m_StandardLayout = standard; }
    bool IsStandardLayout() const { return m_StandardLayout; }

    // The size of the current layout, borders included.
    wxSize CalcSize();
    // Places every item (and moves the controls) by the current layout.
    void AdjustLocations();

    wxSize GetToolSize() const { return m_ToolSize; }
    int GetToolCount() const { return static_cast<int>(m_Items.size()); }
    // The item's rectangle in client coordinates; empty for an unknown identifier.
    wxRect GetToolRect(int id) const;
    void EnableTool(int id, bool enable);
    bool GetToolEnabled(int id) const;
    void ToggleTool(int id, bool checked);
    bool GetToolState(int id) const;
    const wxString& GetTitle() const { return m_Title; }

    // Asks the owners of the buttons' commands for their state, as a toolbar does.
    void UpdateWindowUI(long flags = wxUPDATE_UI_NONE) override;
    bool AcceptsFocus() const override { return false; }

protected:
    wxSize DoGetBestClientSize() const override;

private:
    struct Item {
        int id = wxID_ANY;
        wxBitmapBundle bitmap;
        wxString help;
        wxItemKind kind = wxITEM_NORMAL;
        wxWindow* control = nullptr;
        bool enabled = true;
        bool checked = false;
        wxRect rect;
    };

    Item* Find(int id);
    const Item* Find(int id) const;
    int HitTest(const wxPoint& point) const;
    std::vector<PaletteItem> Shapes() const;
    PaletteMetrics Metrics() const;
    void TellManager();
    void Click(Item& item);

    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxString m_Title;
    wxSize m_ToolSize;
    std::vector<Item> m_Items;
    int m_Columns = 1;
    bool m_StandardLayout = false;
    wxSize m_Size;
    int m_Hover = -1;
    int m_Pressed = -1;
};
