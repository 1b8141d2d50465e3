#pragma once
// A docking pane of the main frame that holds one tool dialog filling it. The frame makes one per
// entry of its pane table and hands the wxAuiManager the pane; the dialog is the pane's child.
#include <wx/panel.h>

class CBaseDlg;
class wxToolBar;

class CDockablePane : public wxPanel {
public:
    CDockablePane(wxWindow* parent, wxWindowID id);

    // The dialog the pane shows (made with the pane as its parent); not owned beyond wx's
    // parent-child ownership.
    void SetDialog(wxWindow* dialog);
    wxWindow* GetDialog() const { return m_Dialog; }
    // The dialog as a tool dialog; null when it is none.
    CBaseDlg* GetToolDialog() const;
    // The pane toolbar above the dialog (made with the pane as its parent); null without one.
    void SetToolbar(wxToolBar* toolbar);
    wxToolBar* GetToolbar() const { return m_Toolbar; }

private:
    wxWindow* m_Dialog = nullptr;
    wxToolBar* m_Toolbar = nullptr;
};
