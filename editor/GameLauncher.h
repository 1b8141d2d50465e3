#pragma once
// The Play menu's start of the play program: zeltagame in its own window on the editor's data
// folder, as a child process the editor does not wait for; games still running when the editor
// ends are ended with it.
#include <filesystem>
#include <string>
#include <vector>

// The play program's path: beside the running program, else beside the data folder (where the
// build puts it); empty when neither holds it.
std::filesystem::path FindGameProgram(const std::filesystem::path& programFolder,
                                      const std::filesystem::path& dataFolder);
// The play program's arguments, program first: the mode, the theme, a 1280 x 720 window and the
// data folder.
std::vector<std::wstring> GameArguments(const std::filesystem::path& program, const std::wstring& mode,
                                        const std::wstring& theme, const std::filesystem::path& dataFolder);
// Starts the play program in `mode` (Campaign, Racing, FreeRide) and `theme` (Tropical, Kids) on
// the start folder; its process id, or 0 after saying why it could not start.
long StartGame(const std::wstring& mode, const std::wstring& theme);
