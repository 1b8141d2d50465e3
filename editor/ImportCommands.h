#pragma once
// File › Import: "Custom Scenery" (the user's options, the new objects follow the mouse) and
// "Train Part" (fixed options, not placed, parts tagged). The file is read and checked before
// anything is asked or changed; then the "Merge" question (and "Delete Current Scene?"), the
// "Optimize?" question for many separate meshes, and the conversion.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/FileCommands.h"
#include "editor/SmallDialogs.h"
#include "game/builder/ModelImport.h"
#include "game/builder/ShaderPresetTable.h"

struct ApplicationCallbacks;

// What the last import command set; the import reads it.
inline ModelImportOptions g_ImportOptions;

class IImportDialogs {
public:
    virtual ~IImportDialogs() = default;
    virtual bool ShowImportOptions(ImportOptionsModel& model) = 0;
};

class ImportCommands {
public:
    static constexpr std::int32_t kScenery = 32837, kTrainPart = 32838;
    // More separate meshes than this with merging off ask "Optimize?".
    static constexpr std::size_t kManyMeshes = 50;

    ImportCommands(const ApplicationCallbacks& callbacks, IFileDialogs& fileDialogs, IImportDialogs& importDialogs,
                   IModelImportHost& host, const ShaderPresetTable& presets, std::filesystem::path userFolder);

    bool ImportScenery();
    bool ImportTrainPart();
    // The body of both after the options: true when the model was imported.
    bool ImportModelFile(bool trainPart);

    // Pre-transform, swap Y and Z, merge and inches to feet on; kept for the run.
    ImportOptionsModel m_Options{{1, 1, 0, 0, 1, 1, 0}};
    DuplicateSceneModel m_Merge;
    ModelImportResult m_LastResult;

    std::function<bool()> sceneExists = [] { return true; };
    std::function<void()> clearSceneSelection = [] {};
    std::function<void()> sceneReset = [] {};  // the project path becomes "Untitled.cvnprj"
    std::function<void()> refreshToolDialogs = [] {};
    // The file's bytes (the one whole-file read); false with a reason.
    std::function<bool(const std::wstring& path, std::vector<std::uint8_t>& bytes, std::wstring& reason)> readFile;
    std::function<std::wstring()> dataRoot = [] { return std::wstring(); };

private:
    const ApplicationCallbacks& m_Callbacks;
    IFileDialogs& m_FileDialogs;
    IImportDialogs& m_ImportDialogs;
    IModelImportHost& m_Host;
    const ShaderPresetTable m_Presets;
    // Where the user's files are; the file dialog starts in its "Projects".
    std::filesystem::path m_UserFolder;
};
