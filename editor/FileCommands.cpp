/*
 * Carries out the File menu's commands as chains of questions that end in a game callback. Each
 * step can stop the chain by returning false, and the callback's result of 1 is what counts as
 * success for loading and writing. The commands share m_ProjectPath, where the untitled name means
 * that no file has been chosen yet, and the global export switches and header, which must be
 * filled before a writer is called. Save falls back on SaveAs for an untitled scene, and New
 * relies on Save before it resets a changed one.
 */
#include "editor/FileCommands.h"

#include <array>
#include <system_error>

#include "editor/ApplicationCallbacks.h"
#include "editor/PrebuiltTracks.h"
#include "engine/project/EditorRecords.h"
#include "game/bridge/EditorArguments.h"
#include "game/bridge/EditorGlobals.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/Text.h"

namespace {

using sys::os::MessageButtons;
using sys::os::MessageResult;

// GetExportSpec indexes this table by the enum's value, so the rows must stay in the order of
// ExportKind: Train has the value 3 and must be the fourth row. A new kind needs a row here and a
// case in Export.
constexpr std::array<ExportSpec, 6> kExports{{
    {ExportKind::Project,
     {1, 1, 1, 0},
     L"Scene Park File (.cvnprk)",
     L"*.cvnprk",
     L"Save Park File",
     L"Custom/Parks",
     L".cvnprk"},
    {ExportKind::Scenery,
     {1, 1, 1, 0},
     L"Custom Scenery Files (.cvnscn)",
     L"*.cvnscn",
     L"Save Custom Scenry File",
     L"Projects",
     L".cvnscn"},
    {ExportKind::Station,
     {1, 1, 1, 0},
     L"Station Files (.cvnstn)",
     L"*.cvnstn",
     L"Save Station File",
     L"Custom/Stations",
     L".cvnstn"},
    {ExportKind::Train,
     {1, 1, 1, 0},
     L"Train Files (.cvntrn)",
     L"*.cvntrn",
     L"Save Train File",
     L"Projects",
     L".cvntrn"},
    {ExportKind::Material,
     {0, 1, 0, 0},
     L"Material Files (.cvnmtl)",
     L"*.cvnmtl",
     L"Save Material File",
     L"Custom/Materials",
     L".cvnmtl"},
    {ExportKind::Environment,
     {0, 1, 0, 0},
     L"Environment Files (.cvnenv)",
     L"*.cvnenv",
     L"Save Environment File",
     L"Custom/Environment",
     L".cvnenv"},
}};

// Shares its kind with the park export but has every switch off, so an ordinary project save
// embeds nothing while a park file embeds meshes, textures and audio.
constexpr ExportSpec kProjectSave{ExportKind::Project, {0, 0, 0, 0},         L"Project Files (.cvnprj)",
                                  L"*.cvnprj",         L"Save Project File", L"Projects",
                                  L".cvnprj"};

// The switches are global and keep their last values, so every save and export sets all four
// first. Otherwise a project saved after a park export would still carry the park's embedding
// switches.
void SetExportFlags(const std::uint8_t (&flags)[4]) {
    for (std::size_t i = 0; i < 4; ++i) Zelta::g_ExportOptions.bytes[i] = flags[i];
}

// The result borrows the string's buffer, so the string must stay alive and unchanged until the
// callback has returned.
std::intptr_t PathArgument(const std::wstring& path) { return reinterpret_cast<std::intptr_t>(path.c_str()); }

// Copies at most N - 1 UTF-16 units and drops the rest. Filling with zeros first removes a longer
// earlier text and leaves the terminator in place: with N = 4, "Track" is stored as "Tra" and a
// zero.
template <std::size_t N>
void CopyText(std::array<char16_t, N>& to, const std::wstring& from) {
    to.fill(0);
    const std::u16string text = sys::os::WideToUtf16(from);
    for (std::size_t i = 0; i < text.size() && i + 1 < N; ++i) to[i] = text[i];
}

}  // namespace

const ExportSpec& GetExportSpec(ExportKind kind) { return kExports[static_cast<std::size_t>(kind)]; }

FileCommands::FileCommands(const ApplicationCallbacks& callbacks, IFileDialogs& dialogs,
                           std::filesystem::path userFolder)
    : m_Callbacks(callbacks), m_Dialogs(dialogs), m_UserFolder(std::move(userFolder)) {
    fileExists = [](const std::wstring& path) {
        // With an error code the check does not throw; a path that cannot be examined counts as
        // absent.
        std::error_code error;
        return std::filesystem::exists(path, error);
    };
}

// Only the last extension is compared: "Loop.CVNPRJ" stays as typed, "Loop" becomes "Loop.cvnprj"
// and "Loop.v2" becomes "Loop.v2.cvnprj".
std::wstring FileCommands::CompleteExtension(const std::wstring& path, const std::wstring& extension) {
    if (sys::os::AsciiLower(sys::os::ExtensionPart(path)) == sys::os::AsciiLower(extension)) return path;
    return path + sys::os::AsciiLower(extension);
}

void FileCommands::SceneOpened(const std::wstring& savePath) {
    m_ProjectPath = savePath.empty() ? kUntitledProject : savePath;
}

std::wstring FileCommands::Folder(const wchar_t* relative) const {
    const std::filesystem::path folder = m_UserFolder / relative;
    std::error_code error;
    // A failure to create the folder is ignored and the path is returned all the same, so the file
    // dialog still opens.
    std::filesystem::create_directories(folder, error);
    return folder.wstring();
}

// No and Cancel both return false; a caller that must tell them apart passes `cancelled`.
bool FileCommands::Ask(const wchar_t* text, const wchar_t* caption, bool withCancel, bool* cancelled) const {
    sys::os::Message question{text, caption, sys::os::MessageIcon::None,
                              withCancel ? MessageButtons::YesNoCancel : MessageButtons::YesNo};
    const MessageResult answer = sys::os::ShowMessage(question);
    if (cancelled) *cancelled = answer == MessageResult::Cancel;
    return answer == MessageResult::Yes;
}

bool FileCommands::AskOverwrite(const std::wstring& path) const {
    return !fileExists(path) || Ask(L"Overwrite Existing File?", L"Overwrite", false);
}

bool FileCommands::New() {
    if (!sceneExists()) return false;
    // Three answers lead three ways: Cancel leaves the scene alone, No goes on to the reset
    // without saving, and Yes goes on only if Save succeeds.
    if (g_SceneModified) {
        bool cancelled = false;
        const bool save = Ask(L"Do you want to save your changes?", L"Save Changes?", true, &cancelled);
        if (cancelled) return false;
        // A save the user cancelled or that failed keeps the scene.
        if (save && !Save()) return false;
    }
    const bool level = Ask(L"Would you like to level the terrain?", L"Level Terrain", false);
    m_Callbacks.m_ResetScene(level ? 1 : 0);
    // Forgetting the old path makes the next Save ask for a name instead of writing the new scene
    // over the previous project.
    m_ProjectPath = kUntitledProject;
    return true;
}

bool FileCommands::Open() {
    sys::os::FileRequest request;
    request.title = L"Open File";
    request.filterText = L"Corvane Files (.cvnprj;.cvnprk;.cvnscn;.cvntrn;.qmx)";
    request.filterPattern = L"*.cvnprj;*.cvnprk;*.cvnscn;*.cvntrn;*.qmx";
    request.folder = Folder(L"Projects");
    request.flags = sys::os::kFileMustExist | sys::os::kKeepWorkingFolder;
    const std::optional<std::wstring> chosen = sys::os::AskFile(request);
    if (!chosen) return false;
    g_TextInputActive = 1;
    // The kind is read from the lower-cased name; the file is opened by its own name, since the
    // file system tells letter cases apart.
    const std::wstring& path = *chosen;
    const std::wstring lower = sys::os::AsciiLower(path);

    // A pre-built track is added to the open scene's coaster, never replacing the scene; the game
    // reads it whole, and says why when it cannot.
    if (IsPrebuiltTrackFile(path)) return loadPrebuiltTrack && loadPrebuiltTrack(path);

    // The whole file is decoded before the scene is touched: a file that cannot be read leaves the
    // scene as it is.
    std::wstring reason;
    if (checkFile && !checkFile(path, reason)) {
        sys::os::ShowError(sys::os::FormatW(L"%s could not be opened: %s", sys::os::FileNamePart(path), reason),
                           L"Zelta Error");
        return false;
    }

    if (lower.find(L".cvnscn") != std::wstring::npos) {
        // The dialog comes before anything is changed, so cancelling it keeps the scene. Choice 1
        // empties the scene first, after a confirmation; with another choice the scenery is loaded
        // into the scene as it stands.
        if (!m_Dialogs.ShowMerge(m_Merge)) return false;
        if (m_Merge.choice == 1) {
            if (!Ask(L"Delete Current Scene?", L"Delete Scene", false)) return false;
            m_Callbacks.m_ResetScene(0);
            m_ProjectPath = kUntitledProject;
        }
        return m_Callbacks.m_LoadScenery(PathArgument(path)) == 1;
    }
    // A train is loaded without a reset, so there is no deletion to confirm and the project path
    // stays.
    if (lower.find(L".cvntrn") != std::wstring::npos) return m_Callbacks.m_LoadTrain(PathArgument(path)) == 1;
    if (!Ask(L"Delete Current Scene?", L"Delete Scene", false)) return false;
    if (m_Callbacks.m_OpenProject(PathArgument(path)) != 1) return false;
    // Set only after the game reported success, so a failed open does not redirect the next Save
    // to this file.
    m_ProjectPath = path;
    return true;
}

bool FileCommands::Save() {
    SetExportFlags(kProjectSave.flags);
    // SaveAs records the chosen path and clears the modified flag itself, so its result can be
    // returned directly.
    if (m_ProjectPath == kUntitledProject) return SaveAs();
    if (m_Callbacks.m_SaveProject(PathArgument(m_ProjectPath)) != 1) return false;
    g_SceneModified = 0;
    return true;
}

bool FileCommands::SaveAs() {
    SetExportFlags(kProjectSave.flags);
    sys::os::FileRequest request{true,
                                 kProjectSave.title,
                                 kProjectSave.filterText,
                                 kProjectSave.filterPattern,
                                 Folder(kProjectSave.folder),
                                 sys::os::kKeepWorkingFolder};
    const std::optional<std::wstring> chosen = sys::os::AskFile(request);
    if (!chosen) return false;
    // The extension is completed before the overwrite question, so the question concerns the file
    // that will really be written: typing "Loop" checks for "Loop.cvnprj".
    const std::wstring path = CompleteExtension(*chosen, kProjectSave.extension);
    if (!AskOverwrite(path)) return false;
    if (m_Callbacks.m_SaveProject(PathArgument(path)) != 1) return false;
    // Path and modified flag change only after a successful write; a cancelled or failed one
    // leaves both as they were.
    m_ProjectPath = path;
    g_SceneModified = 0;
    return true;
}

// Runs the checks, the file dialog, the overwrite question and the details dialog in turn, and
// calls the writer last. Even a park export leaves m_ProjectPath and g_SceneModified alone, so it
// does not count as saving the project.
bool FileCommands::Export(ExportKind kind) {
    const ExportSpec& spec = GetExportSpec(kind);
    SetExportFlags(spec.flags);
    if (kind == ExportKind::Train && m_Callbacks.m_CheckCoasterSelected(0) == 0) return false;
    // Said before any dialog: the file would hold nothing, and the writer makes none.
    if ((kind == ExportKind::Scenery || kind == ExportKind::Station) && selectionToExport && !selectionToExport()) {
        sys::os::ShowNoticeBox(kind == ExportKind::Station
                                   ? L"Nothing is selected to export. Please select the station's objects first."
                                   : L"Nothing is selected to export. Please select the objects first.");
        return false;
    }
    sys::os::FileRequest request{
        true, spec.title, spec.filterText, spec.filterPattern, Folder(spec.folder), sys::os::kKeepWorkingFolder};
    const std::optional<std::wstring> chosen = sys::os::AskFile(request);
    if (!chosen) return false;
    g_TextInputActive = 1;
    const std::wstring path = CompleteExtension(*chosen, spec.extension);
    if (!AskOverwrite(path)) return false;
    // Station exports keep their own model, but its name, description and thumbnail are reached
    // through the same base reference. The browse folder must be set before the dialog opens.
    SaveSelectedModel& header = kind == ExportKind::Station ? m_SaveStation : m_SaveSelected;
    header.browseFolder = Folder(L"Custom");
    const bool ok = kind == ExportKind::Station ? m_Dialogs.ShowSaveStation(m_SaveStation)
                                                : m_Dialogs.ShowSaveSelected(m_SaveSelected);
    if (!ok) return false;
    // The writers take no header argument, so the global one is filled before the call, and only
    // after OK: a cancelled dialog leaves the previous header untouched.
    CopyText(Zelta::g_ExportHeader.name, header.name);
    CopyText(Zelta::g_ExportHeader.description, header.description);
    Zelta::g_ExportHeader.previewPath = header.thumbnailPath;

    switch (kind) {
        case ExportKind::Project: return m_Callbacks.m_SaveProject(PathArgument(path)) == 1;
        case ExportKind::Scenery: return m_Callbacks.m_ExportScenery(PathArgument(path)) == 1;
        case ExportKind::Train: return m_Callbacks.m_ExportTrain(PathArgument(path)) == 1;
        case ExportKind::Material: return m_Callbacks.m_ExportMaterial(PathArgument(path)) == 1;
        case ExportKind::Environment: return m_Callbacks.m_ExportEnvironment(PathArgument(path)) == 1;
        case ExportKind::Station: {
            // The record holds a bare pointer into `path`, and both are locals, so the callback
            // must be done with them when it returns.
            StationExportRecord record{m_SaveStation.forward, m_SaveStation.height, m_SaveStation.back, path.c_str()};
            return m_Callbacks.m_ExportStation(reinterpret_cast<std::intptr_t>(&record)) == 1;
        }
    }
    return false;
}
