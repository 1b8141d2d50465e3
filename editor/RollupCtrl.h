#pragma once
// A stack of dialog pages, each under a caption button that rolls it open or shut, scrolled by a
// strip on the right edge, by dragging a page with the left or middle button, or by the wheel; a
// context menu opens or shuts all pages or one. Where everything goes is RollupLayout's.
#include <memory>
#include <vector>

#include <wx/window.h>

#include "editor/RollupLayout.h"

class wxMenu;
class wxStaticBox;
class wxToggleButton;

class CRollupCtrl : public wxWindow {
public:
    CRollupCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    // The page must be a child of this control; it is shut at first. Returns its index.
    int InsertPage(wxWindow* page, int position = -1);
    // A tool dialog's one page, at the end under "Properties". Returns its index.
    int InsertPropertiesPage(wxWindow* page) { return InsertPage(page); }
    // Ignored for an index outside the pages.
    void ExpandPage(int index, bool open);
    void ExpandAllPages(bool open);
    void RecalcLayout();
    // A window repainted after every layout (may be null).
    void SetRepaintCompanion(wxWindow* companion) { m_Companion = companion; }

    const RollupLayout& Layout() const { return m_Layout; }
    wxWindow* GetPage(int index) const { return m_Pages.at(static_cast<std::size_t>(index)).page; }
    wxToggleButton* GetCaptionButton(int index) const { return m_Pages.at(static_cast<std::size_t>(index)).caption; }
    wxStaticBox* GetGroupBox(int index) const { return m_Pages.at(static_cast<std::size_t>(index)).group; }

    // The context menu as it would be shown now.
    std::unique_ptr<wxMenu> MakeContextMenu() const;
    // A menu or caption command: true when handled.
    bool RunCommand(int command);

private:
    struct PageWindows {
        wxWindow* page = nullptr;
        wxToggleButton* caption = nullptr;
        wxStaticBox* group = nullptr;
    };

    void HookPage(wxWindow* page);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    RollupLayout m_Layout;
    std::vector<PageWindows> m_Pages;
    wxWindow* m_Companion = nullptr;
    wxWindow* m_DragPage = nullptr;
    int m_LastDragY = 0;
};
