#pragma once
// The application commands' pane model over the real main frame: "pane:" by caption, "toolbar:"
// by title, "library:" by library name.
#include "editor/AppCommands.h"

class IPaneHost;
class wxWindow;

// The pane, toolbar or library pane of a pane-model name; null when the host has none.
wxWindow* FindPaneTarget(const IPaneHost& host, const std::wstring& name);

class FramePaneModel final : public IPaneModel {
public:
    explicit FramePaneModel(IPaneHost& frame) : m_Frame(frame) {}
    bool IsShown(const std::wstring& name) const override;
    void Show(const std::wstring& name, bool show) override;
    std::vector<std::wstring> TreeLibraries() const override;
    std::vector<std::wstring> Libraries() const override;
    void RedrawMaterialsToolbar() override;

    wxWindow* Find(const std::wstring& name) const;

private:
    IPaneHost& m_Frame;
};
