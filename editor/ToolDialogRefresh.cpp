/*
 * Stores callbacks and runs the non-empty ones in sequence; a second SetToolDialog for a caption
 * replaces the first.
 */
#include "editor/ToolDialogRefresh.h"

#include "editor/PaneTable.h"

void ToolDialogRefresh::SetToolDialog(const std::wstring& caption, Step step) {
    m_ToolDialogs[caption] = std::move(step);
}

void ToolDialogRefresh::AddLibraryPane(Step step) { m_LibraryPanes.push_back(std::move(step)); }

void ToolDialogRefresh::SetObjectTree(Step step) { m_ObjectTree = std::move(step); }

int ToolDialogRefresh::Run() const {
    // The map serves for lookup alone: a caption missing from this order is stored but not run.
    for (const std::wstring& caption : ToolDialogRefreshOrder())
        if (auto it = m_ToolDialogs.find(caption); it != m_ToolDialogs.end() && it->second) it->second();
    for (const Step& step : m_LibraryPanes)
        if (step) step();
    if (m_ObjectTree) m_ObjectTree();
    return 1;
}
