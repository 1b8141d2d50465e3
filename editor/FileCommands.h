#pragma once
// The File menu: New, Open, Save, Save As and the six exports. The commands do no file work of
// their own: they ask for paths, confirmations and options through the error sink and the small
// dialogs, set the export switches and header the writers read, and call the game's callbacks.
// A save counts only when the game's writer reported it written: only then is the scene clean,
// and only then do New and closing go on.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "editor/SmallDialogs.h"

struct ApplicationCallbacks;

enum class ExportKind { Project, Scenery, Station, Train, Material, Environment };

// What one save or export asks and writes.
struct ExportSpec {
    ExportKind kind;
    std::uint8_t flags[4];  // embed meshes, textures, audio; remove unused items
    const wchar_t* filterText;
    const wchar_t* filterPattern;
    const wchar_t* title;
    const wchar_t* folder;  // under the user's folder
    const wchar_t* extension;
};
const ExportSpec& GetExportSpec(ExportKind kind);

// The modal dialogs the commands show; each edits the values it is given (they keep what they held
// last time) and returns true for OK.
class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    virtual bool ShowMerge(DuplicateSceneModel& model) = 0;
    virtual bool ShowSaveSelected(SaveSelectedModel& model) = 0;
    virtual bool ShowSaveStation(SaveStationModel& model) = 0;
};

inline constexpr const wchar_t* kUntitledProject = L"Untitled.cvnprj";

class FileCommands {
public:
    // userFolder: where the user's projects and exports go; each file dialog starts in a folder of
    // it.
    FileCommands(const ApplicationCallbacks& callbacks, IFileDialogs& dialogs, std::filesystem::path userFolder);

    // Each returns true when it did its work (for Save and Save As: the file was written).
    bool New();
    bool Open();
    bool Save();
    bool SaveAs();
    bool Export(ExportKind kind);

    // The name as typed with `extension` appended unless it already ends in it (any letter case).
    static std::wstring CompleteExtension(const std::wstring& path, const std::wstring& extension);

    // Another scene replaced the open one, however it came: Save writes `savePath`, or asks for a
    // name when it is empty (an untitled scene).
    void SceneOpened(const std::wstring& savePath);

    std::wstring m_ProjectPath = kUntitledProject;
    DuplicateSceneModel m_Merge;
    SaveSelectedModel m_SaveSelected;
    SaveStationModel m_SaveStation;

    // Whether a scene is open (New does nothing without one).
    std::function<bool()> sceneExists = [] { return true; };
    // Decodes a file whole without keeping anything; false with the reason for a file that cannot
    // be opened. Unset: every file passes.
    std::function<bool(const std::wstring& path, std::wstring& reason)> checkFile;
    std::function<bool(const std::wstring& path)> fileExists;
    // Asks the game for a pre-built track file (".qmx"), which it appends to the current coaster;
    // true when asked. Unset: such a file opens nothing.
    std::function<bool(const std::wstring& path)> loadPrebuiltTrack;
    // Whether the selection holds anything a custom scenery or station file would take. Unset:
    // there always is.
    std::function<bool()> selectionToExport;

private:
    // The folder under the user's folder, made when missing.
    std::wstring Folder(const wchar_t* relative) const;
    bool Ask(const wchar_t* text, const wchar_t* caption, bool withCancel, bool* cancelled = nullptr) const;
    bool AskOverwrite(const std::wstring& path) const;

    const ApplicationCallbacks& m_Callbacks;
    IFileDialogs& m_Dialogs;
    std::filesystem::path m_UserFolder;
};
