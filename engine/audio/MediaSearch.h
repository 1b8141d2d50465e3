#pragma once
// Where media files that belong to no park are found: the name as given; else, from the working
// folder up to the root, "<folder>\<name>" and "<folder>\Tutorials\<module>\<name>", the module
// being the program's file name without its extension. Candidates longer than 259 characters are
// passed over.
#include <cstdint>
#include <filesystem>
#include <string>

namespace Zelta::Audio {

inline constexpr std::int32_t kMediaNotFound = static_cast<std::int32_t>(0x80070002u);

// 1: found as given; 0: `name` now holds the path found; kMediaNotFound: `name` is unchanged.
std::int32_t FindMediaFile(std::wstring& name, const std::filesystem::path& folder, const std::wstring& moduleName);
// From the process's working folder, for the running program.
std::int32_t FindMediaFile(std::wstring& name);

}  // namespace Zelta::Audio
