#pragma once
// The "Mesh" pane: the pane toolbar, whose delete button (22878) runs the pane's delete, over the
// dialog CMeshDlg with its tabs "General", "Parts", "Render" and "Instances". Every page re-reads
// the current scene when it is shown and after every scene change (the frame's InitDialog of the
// dialog refreshes the page shown, only that one); each page keeps its own scroll position.
#include <array>
#include <cstdint>

#include "editor/BaseDlg.h"
#include "editor/DockablePane.h"
#include "game/bridge/EditorCallback.h"
#include "game/builder/MeshPartsPage.h"

class wxNotebook;
class wxBookCtrlEvent;

// A page of the mesh dialog: its controls sit on a content panel that the page's own vertical
// scroll bar moves in steps of 8 pixels (positions 0..100; page up and down leave it).
class CMeshPage : public CBaseDlg {
public:
    CMeshPage(wxWindow* parent, wxWindowID id);
    // The page's refresh; the base's one-time set-up on the first call. Returns 1.
    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;
    std::int32_t GetScrollPosition() const { return m_ScrollPosition; }
    // A scroll request as the page's bar sends it.
    void ScrollPage(PageScroll code, std::int32_t thumb);
    wxWindow* Content() const { return m_Content; }
    // How many refreshes the page has run (read by tests).
    long Refreshes() const { return m_Refreshes; }
    // Fits the content to the page at the scroll position.
    void PlaceContent();

protected:
    virtual void FillPage() {}

private:
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);

    wxWindow* m_Content;
    std::int32_t m_ScrollPosition = 0;
    long m_Refreshes = 0;
};

class CMeshDlg_Parts;

// The tab control's pages, in tab order.
enum MeshTab : std::int32_t { kGeneralTab = 0, kPartsTab = 1, kRenderTab = 2, kInstancesTab = 3 };

class CMeshDlg : public CBaseDlg {
public:
    CMeshDlg(wxWindow* parent, wxWindowID id);
    // The tabs once, then the shown page's refresh. Returns 1.
    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;

    // Called by the deletions of the 3-D view editing with the description or item going.
    EditorCallback m_OnMeshItemDeleted;
    EditorCallback m_OnSceneItemDeleted;

    wxNotebook* GetTab() const { return m_Tab; }
    std::int32_t GetCurrentTab() const { return m_CurrentTab; }
    // Shows tab `index` as a click on it does.
    void SelectTab(std::int32_t index);
    CMeshPage* GetPage(std::int32_t index) const;
    CMeshDlg_Parts* GetPartsPage() const;
    // The parts page's picking flag: 1 while joint-target picking is on.
    bool IsPicking() const;

private:
    void InsertTabs();
    void ShowCurrentPage();
    void OnPageChanged(wxBookCtrlEvent& event);

    wxNotebook* m_Tab;
    std::array<CMeshPage*, 4> m_Pages{};
    std::int32_t m_CurrentTab = 0;
};

// The "Mesh" pane with its toolbar and dialog.
CDockablePane* CreateMeshPane(wxWindow* parent, wxWindowID id);
