/*
 * Runs the import questions as modal dialogs that edit a model in place.
 */
#include "editor/ImportDialogs.h"

#include <wx/dialog.h>

#include "editor/FileDialogs.h"

bool WxImportDialogs::ShowImportOptions(ImportOptionsModel& model) {
    dialogs::CImportOptions dialog(m_Parent ? m_Parent() : nullptr, model);
    return dialogs::Run(dialog) == wxID_OK;
}

// The clashing name is both shown and offered as the new name. Run's result is not used: the
// answer is whatever the model holds afterwards.
ModelImportConflict WxImportDialogs::AskConflict(const std::wstring& name) {
    DuplicateObjectModel model = DuplicateObjectModel::For(ConflictKind::Mesh);
    model.secondLine = name;
    model.newName = name;
    dialogs::CDuplicateObject dialog(m_Parent ? m_Parent() : nullptr, model);
    dialogs::Run(dialog);
    return {model.choice, model.repeat != 0, model.newName};
}
