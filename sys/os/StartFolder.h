#pragma once
// The program's start folder: where its data lives and where stored paths are resolved from.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sys::os {

const std::filesystem::path& StartFolder();
void SetStartFolder(const std::filesystem::path& folder);

// The folder of the running executable.
std::filesystem::path ExecutableFolder();

// Finds the data folder from the program's arguments: "-data:DIR" or "--data DIR" (or
// "--data=DIR") wins; otherwise the "data" folder beside the executable. Returns an empty path
// when neither exists.
std::filesystem::path FindDataFolder(const std::vector<std::string>& args);

// Where a file dialog opens: the folder last used, while it exists; else the data folder of that
// name under the start folder (found case-insensitively), while it exists; else the start folder.
// Always a full path: the toolkit's dialogs read a relative one against the working folder.
std::wstring DialogFolder(std::wstring_view lastUsed, std::wstring_view dataFolder);
// The folder a chosen file lies in, to be remembered as the last one used ("" for a bare name).
std::wstring ChosenFolder(std::wstring_view chosen);

}  // namespace sys::os
