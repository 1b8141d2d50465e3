#pragma once
// The application commands' pane model over the real main frame: "pane:" by caption, "toolbar:"
// by title, "library:" by library name.
#include "editor/AppCommands.h"

class IPaneHost;
class wxWindow;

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
