#pragma once
// The program's start folder: where its data lives and where stored paths are resolved from.
#include <filesystem>
#include <string>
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

}  // namespace sys::os
