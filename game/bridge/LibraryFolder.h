#pragma once
// One library folder of the editor's library panes: a folder under the start folder, the files in
// it that match its mask, its sub-folders (custom libraries only), and the pane that shows it. The
// editor scans the folders at start and makes the panes; the game binds each record to its pane,
// handing the pane the file list and the callback that places a clicked item.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/project/TrainFile.h"

// The editor's library pane; the game only passes it on.
class CEntity;

// A pane as the frame lists it: its name and the pane.
struct zeEntityDialogDescription {
    virtual ~zeEntityDialogDescription() = default;
    std::wstring name;
    CEntity* pane = nullptr;
};

struct LibraryFolder {
    // The library's name; for a sub-folder, its path.
    std::wstring caption;
    // Relative to the start folder, backslashes, no trailing separator.
    std::wstring folder;
    // Handed to the pane's dialog: 3 trains, 10 most libraries, 11 build sets, 12 parks.
    std::int32_t kind = 0;
    // In the order the folder lists them, each scanned before the folder's own files.
    std::vector<LibraryFolder> subFolders;
    // One record per matching file, named by its path (folder + "\" + name).
    std::vector<Zelta::zeTrainFile> files;
    zeEntityDialogDescription paneEntry;
};
