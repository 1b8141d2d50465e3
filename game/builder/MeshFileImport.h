#pragma once
// Importing mesh-list files (".ml": one mesh description and one placed item per record, or with
// Ctrl one description whose parts are the records) and instance files (".mi": one placed item of
// the selected description per record) into the current scene. A file is read and checked whole
// before anything is made: a refused file leaves the scene as it was.
#include <string>

struct MeshFileImportResult {
    // False when nothing was imported: no scene (or, for ".mi", no selected description), a file
    // that could not be opened, a refused file, or an engine failure before the first item.
    bool ok = false;
    // Why the file was refused or the import stopped ("<file>, line <n>: …"); empty otherwise,
    // also for a file that could not be opened (ignored silently). The caller has already shown it
    // through the error sink.
    std::wstring message;
    // Descriptions and items made (what was made before an engine failure stays).
    int descriptions = 0;
    int items = 0;
};

// The mesh-list import for the chosen file. The scene's selection is cleared first; with ctrlHeld
// the records after the first become further parts of the first record's description.
MeshFileImportResult ImportMeshList(const std::wstring& path, bool ctrlHeld);
// The instance-file import for the chosen file into the current scene's selected description;
// each record becomes a selected item of it.
MeshFileImportResult ImportInstanceFile(const std::wstring& path);

// The "..." buttons: ask for the file through the file seam ("Open Mesh List File" from
// "Mesh Lists", "Open Instance File" from "Instances") and import it. A cancelled dialog imports
// nothing (ok false, no message). The caller re-initialises its page afterwards.
MeshFileImportResult ImportMeshListFromDialog(bool ctrlHeld);
MeshFileImportResult ImportInstanceFileFromDialog();
