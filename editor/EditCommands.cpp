/*
 * Carries out editor commands by number: loading and saving emitter descriptions, passing a value
 * from 0 to 5 to one application callback, and selecting items. The scene comes from the global
 * scene table, while the selection and the refresh go through hooks that are tested before use and
 * may be empty.
 */
#include "editor/EditCommands.h"

#include <system_error>

#include "editor/ApplicationCallbacks.h"
#include "editor/FileCommands.h"
#include "engine/project/EmitterDescriptionFile.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorGlobals.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"

namespace {

constexpr const wchar_t* kFilterText = L"Emitter Description Files (.cvnemd)";
constexpr const wchar_t* kFilterPattern = L"*.cvnemd";

// Null without a table or when its current index is outside 0..count-1, so callers need a single
// test.
Zelta::SceneRecord* CurrentSceneRecord() {
    Zelta::SceneTable* table = Zelta::g_SceneTable;
    if (!table || table->current < 0 || table->current >= table->count) return nullptr;
    return table->scenes[static_cast<std::size_t>(table->current)];
}

}  // namespace

EditCommands::EditCommands(const ApplicationCallbacks& callbacks, std::filesystem::path userFolder)
    : m_Callbacks(callbacks), m_UserFolder(std::move(userFolder)) {}

std::wstring EditCommands::Folder() const {
    const std::filesystem::path folder = m_UserFolder / "Emitters";
    std::error_code error;
    // A failure to create the folder is dropped, and the path is returned all the same.
    std::filesystem::create_directories(folder, error);
    return folder.wstring();
}

bool EditCommands::LoadEmitter() {
    const std::optional<std::wstring> path =
        sys::os::AskFile({false, L"Open Emitter Description File", kFilterText, kFilterPattern, Folder(),
                          sys::os::kFileMustExist | sys::os::kKeepWorkingFolder});
    // Looked up after the file dialog has closed, so that no scene pointer is held while it is
    // open.
    Zelta::SceneRecord* scene = CurrentSceneRecord();
    if (!path || !scene) return false;
    std::int32_t index = -1;
    if (Zelta::LoadEmitterDescriptionFile(*scene, *path, &index) != 0) return false;
    // The new emitter is selected before the refresh, so that refreshed dialogs can already find
    // it chosen.
    if (selectEmitter) selectEmitter(index);
    if (refreshToolDialogs) refreshToolDialogs();
    return true;
}

bool EditCommands::SaveEmitter() {
    const std::optional<std::wstring> chosen = sys::os::AskFile(
        {true, L"Save Emitter Description File", kFilterText, kFilterPattern, Folder(), sys::os::kKeepWorkingFolder});
    if (!chosen) return false;
    // Completed before the existence test, so that the overwrite question is about the file that
    // will be written.
    const std::wstring path = FileCommands::CompleteExtension(*chosen, L".cvnemd");
    std::error_code error;
    if (std::filesystem::exists(path, error) &&
        sys::os::ShowMessage({L"Overwrite Existing File?", L"Overwrite", sys::os::MessageIcon::None,
                              sys::os::MessageButtons::YesNo}) != sys::os::MessageResult::Yes)
        return false;
    const Zelta::SceneRecord* scene = CurrentSceneRecord();
    const std::int32_t selected = selectedEmitter ? selectedEmitter() : -1;
    // Without a selected description there is nothing to write, and nothing is said.
    if (!scene || selected == -1) return false;
    if (Zelta::SaveEmitterDescriptionFile(*scene, selected, path) == 0) return true;
    sys::os::ShowError(sys::os::FileNamePart(path) + L" could not be saved", L"Zelta Error");
    return false;
}

// True means the command is known, not that it succeeded: a cancelled dialog or a failed load
// still returns true.
bool EditCommands::Run(int id) {
    switch (id) {
        case 32821: LoadEmitter(); return true;
        case 32823: SaveEmitter(); return true;
        case 32987: m_Callbacks.m_SetBoltAll(0); return true;
        case 32992: m_Callbacks.m_SetBoltAll(1); return true;
        case 32985: m_Callbacks.m_SetBoltAll(2); return true;
        case 32989: m_Callbacks.m_SetBoltAll(3); return true;
        case 32993: m_Callbacks.m_SetBoltAll(4); return true;
        case 32994: m_Callbacks.m_SetBoltAll(5); return true;
        case 32806: {
            g_TextInputActive = 1;
            const std::optional<std::wstring> name = askName ? askName() : std::nullopt;
            if (name && selectItems) selectItems(0, *name);
            return true;
        }
        case 32807:
        case 32808:
        case 32809:
            // 32807, 32808 and 32809 become 1, 2 and 3; 0 is the selection by name above, so these
            // pass an empty one.
            if (selectItems) selectItems(id - 32806, L"");
            return true;
        default: return false;
    }
}
