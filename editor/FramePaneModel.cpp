/*
 * Translates prefixed text names into windows of the pane host and passes queries, showing and
 * redrawing on to it. Nothing is cached: each call looks the window up again, so panes added or
 * removed in the host are picked up.
 */
#include "editor/FramePaneModel.h"

#include "editor/Entity.h"
#include "editor/PaneHost.h"
#include "editor/ToolbarLabel.h"

// The prefix picks the lookup and its length is cut off: "pane:Mesh" searches for the caption
// "Mesh". Tree libraries are searched before the plain ones, so they win when both hold the same
// name.
wxWindow* FindPaneTarget(const IPaneHost& host, const std::wstring& name) {
    const auto rest = [&](std::size_t prefix) { return name.substr(prefix); };
    if (name.rfind(L"pane:", 0) == 0) return host.FindPaneByCaption(rest(5));
    if (name.rfind(L"toolbar:", 0) == 0) return host.GetToolbar(rest(8));
    if (name.rfind(L"library:", 0) == 0)
        for (const auto* list : {&host.GetTreeLibraryPanes(), &host.GetLibraryPanes()})
            for (const zeEntityDialogDescription& entry : *list)
                if (entry.name == rest(8)) return entry.pane;
    return nullptr;
}

wxWindow* FramePaneModel::Find(const std::wstring& name) const { return FindPaneTarget(m_Frame, name); }

// A name that matches no window counts as not shown.
bool FramePaneModel::IsShown(const std::wstring& name) const {
    const wxWindow* window = Find(name);
    return window && m_Frame.IsPaneShown(window);
}

void FramePaneModel::Show(const std::wstring& name, bool show) { m_Frame.ShowPane(Find(name), show); }

std::vector<std::wstring> FramePaneModel::TreeLibraries() const {
    std::vector<std::wstring> names;
    for (const zeEntityDialogDescription& entry : m_Frame.GetTreeLibraryPanes()) names.push_back(entry.name);
    return names;
}

std::vector<std::wstring> FramePaneModel::Libraries() const {
    std::vector<std::wstring> names;
    for (const zeEntityDialogDescription& entry : m_Frame.GetLibraryPanes()) names.push_back(entry.name);
    return names;
}

void FramePaneModel::RedrawMaterialsToolbar() {
    if (wxWindow* toolbar = m_Frame.GetToolbar(L"Materials")) toolbar->Refresh(true);
    // The label list may hold null entries, which are skipped.
    for (CToolbarLabel* label : m_Frame.GetDiffuseLabels())
        if (label) label->Refresh(true);
}
