/*
 * Brings a chosen .dae or .x file into the open scene. Each command first fills the shared
 * g_ImportOptions, then runs ImportModelFile, which turns the path into bytes, the bytes into a
 * SkinnedModel and, through ModelImport, the model into scene content. The scene is reset only
 * once the model has loaded and the user has agreed, so an unreadable file leaves it as it was.
 */
#include "editor/ImportCommands.h"

#include <algorithm>

#include "editor/ApplicationCallbacks.h"
#include "game/bridge/EditorGlobals.h"
#include "game/core/CurrentScene.h"
#include "sys/gfx/XMeshImport.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/FileIO.h"
#include "sys/os/Path.h"
#include "sys/os/Text.h"

namespace {

using sys::os::MessageButtons;
using sys::os::MessageResult;

constexpr const wchar_t* kOptimizeText =
    L"This file has many separate objects that could be combined to improve performance.  Select 'Yes' to "
    L"merge objects with similar materials (HIGHLY RECOMMENDED)";

bool AskYesNo(const wchar_t* text, const wchar_t* caption) {
    const sys::os::Message question{text, caption, sys::os::MessageIcon::None, MessageButtons::YesNo};
    // Any result other than Yes counts as a refusal.
    return sys::os::ShowMessage(question) == MessageResult::Yes;
}

std::wstring FileName(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The model's folder: the path cut at its last separator.
std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring Extension(const std::wstring& path) {
    const std::wstring name = FileName(path);
    // Searches the bare name, so a dot in a folder does not count: "v1.2\model" gives an empty
    // extension, "v1.2\model.dae" gives ".dae" with its dot.
    const std::size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

}  // namespace

// The callbacks, both dialog interfaces and the host are held by reference and must outlive this
// object; the preset table is held by value.
ImportCommands::ImportCommands(const ApplicationCallbacks& callbacks, IFileDialogs& fileDialogs,
                               IImportDialogs& importDialogs, IModelImportHost& host, const ShaderPresetTable& presets,
                               std::filesystem::path userFolder)
    : m_Callbacks(callbacks),
      m_FileDialogs(fileDialogs),
      m_ImportDialogs(importDialogs),
      m_Host(host),
      m_Presets(presets),
      m_UserFolder(std::move(userFolder)) {
    readFile = [](const std::wstring& path, std::vector<std::uint8_t>& bytes, std::wstring& reason) {
        std::string why;
        if (sys::os::ReadWholeFile(sys::os::WideToPath(path), bytes, &why, std::uint64_t(1) << 30)) return true;
        reason = why.empty() ? L"the file cannot be read" : sys::os::Utf8ToWide(why);
        return false;
    };
}

bool ImportCommands::ImportScenery() {
    g_TextInputActive = 1;
    if (!m_ImportDialogs.ShowImportOptions(m_Options)) return false;
    // Copied only after the dialog is accepted, so a cancel leaves the shared options alone.
    g_ImportOptions.bytes = m_Options.bytes;
    return ImportModelFile(false);
}

bool ImportCommands::ImportTrainPart() {
    // Overwrites the whole set, so nothing chosen for an earlier scenery import carries over.
    g_ImportOptions.bytes = {0, 1, 0, 0, 0, 0, 0};
    return ImportModelFile(true);
}

bool ImportCommands::ImportModelFile(bool trainPart) {
    if (sceneExists()) clearSceneSelection();
    sys::os::FileRequest request;
    request.title = L"Open Import File";
    request.filterText = L"Import File (.dae;.x)";
    request.filterPattern = L"*.dae;*.x";
    const std::filesystem::path projects = m_UserFolder / "Projects";
    std::error_code ignored;
    // The error code keeps a failure from throwing; the file dialog is then still shown.
    std::filesystem::create_directories(projects, ignored);
    request.folder = projects.wstring();
    request.flags = sys::os::kFileMustExist | sys::os::kKeepWorkingFolder;
    const std::optional<std::wstring> chosen = sys::os::AskFile(request);
    if (!chosen) return false;
    const std::wstring& path = *chosen;

    // Read and check the model before anything is asked or changed.
    std::vector<std::uint8_t> bytes;
    std::wstring reason;
    sys::gfx::SkinnedModel model;
    // The model is parsed only if the read succeeded, and whichever step fails leaves its text in
    // reason.
    const bool read = readFile(path, bytes, reason) &&
                      sys::gfx::XMeshImport::LoadModel(bytes, Extension(path), model, &reason);
    if (!read || !CurrentScene()) {
        // A read or parse error keeps its own reason; this one is for a good model with no scene
        // to take it.
        if (read) reason = L"no scene is open";
        const std::wstring text = FileName(path) + L" could not be imported: " + reason;
        sys::gfx::XMeshImport::LogImportInfo(sys::os::WideToUtf8(text));
        sys::os::ShowError(text, L"Zelta Error");
        return false;
    }

    g_TextInputActive = 1;
    if (!m_FileDialogs.ShowMerge(m_Merge)) return false;
    if (m_Merge.choice == 1) {
        // Answering No ends the import with the scene untouched, since the reset comes after the
        // question.
        if (!AskYesNo(L"Delete Current Scene?", L"Delete Scene")) return false;
        m_Callbacks.m_ResetScene(0);
        sceneReset();
    }
    // With merging off, 51 meshes bring up the question and 50 do not. Yes changes only
    // g_ImportOptions, not m_Options, so the next scenery import starts again from the user's own
    // setting.
    if (model.meshes.size() > kManyMeshes && !g_ImportOptions.Merge() && AskYesNo(kOptimizeText, L"Optimize?"))
        g_ImportOptions.bytes[4] = 1;

    // Fetched after the possible reset, so the import uses the table and current scene as they
    // stand now. The null test must come first, because the call reads table->current.
    Zelta::SceneTable* table = Zelta::g_SceneTable;
    ModelImport import(m_Presets, m_Host, dataRoot());
    if (!table || !import.Import(model, FolderOf(path), table->current, g_ImportOptions, trainPart, m_LastResult)) {
        const std::wstring text = FileName(path) + L" could not be imported: no scene is open";
        sys::gfx::XMeshImport::LogImportInfo(sys::os::WideToUtf8(text));
        sys::os::ShowError(text, L"Zelta Error");
        return false;
    }
    sys::gfx::XMeshImport::LogImportInfo("Import of scene " + sys::os::WideToUtf8(path) + " succeeded.");
    refreshToolDialogs();
    return true;
}
