#pragma once
// The import commands' dialogs as toolkit dialogs over the main frame: "Import Options" and the
// "Conflict" question for a clashing mesh name.
#include <functional>
#include <string>

#include "editor/ImportCommands.h"

class wxWindow;

class WxImportDialogs final : public IImportDialogs {
public:
    explicit WxImportDialogs(std::function<wxWindow*()> parent) : m_Parent(std::move(parent)) {}
    bool ShowImportOptions(ImportOptionsModel& model) override;
    // Shown for each clash unless the user asked to repeat the answer.
    ModelImportConflict AskConflict(const std::wstring& name);

private:
    std::function<wxWindow*()> m_Parent;
};
