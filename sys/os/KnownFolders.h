#pragma once
// The user's folders. The documents folder follows the XDG user-dirs setting; tests point it at
// a temporary folder.
#include <filesystem>
#include <string_view>

namespace sys::os {

// $ZELTA_DOCUMENTS_DIR when set, else XDG_DOCUMENTS_DIR (environment, then
// ~/.config/user-dirs.dirs), else ~/Documents, else the home folder.
std::filesystem::path DocumentsFolder();
// The documents folder that the text of a user-dirs.dirs file names (its XDG_DOCUMENTS_DIR line,
// "$HOME" expanded); empty when it names none.
std::filesystem::path DocumentsFromUserDirs(std::string_view text);
// Overrides the documents folder; an empty path removes the override.
void SetDocumentsFolderOverride(const std::filesystem::path& folder);

// $XDG_CONFIG_HOME/ZeltaDesigner (default ~/.config/ZeltaDesigner): program settings.
std::filesystem::path SettingsFolder();

// $ZELTA_DEBUG_DUMP_DIR: where the engine's start-up debug dumps go. Empty when unset, and then
// nothing is dumped: a user's working folder never receives them.
std::filesystem::path DebugDumpFolder();

}  // namespace sys::os
