#pragma once
// What RefreshToolDialogs runs after every change of the scene, in its fixed order: the tool
// dialogs' initialisers (in ToolDialogRefreshOrder, by the caption of their pane), then each
// library pane's dialogs (the first pane list, then the second), then the object tree's rebuild.
// Steps not set are skipped: their dialogs are still to come.
#include <functional>
#include <map>
#include <string>
#include <vector>

class ToolDialogRefresh {
public:
    using Step = std::function<void()>;

    // By the caption of the dialog's pane, or kJointLibraryPage / kAnimationLibraryPage.
    void SetToolDialog(const std::wstring& caption, Step step);
    void AddLibraryPane(Step step);
    void SetObjectTree(Step step);
    // Always 1.
    int Run() const;

private:
    std::map<std::wstring, Step> m_ToolDialogs;
    std::vector<Step> m_LibraryPanes;
    Step m_ObjectTree;
};
