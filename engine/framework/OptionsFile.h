#pragma once
// The options file: the user's documents folder + "Holvik/Corvane/Options/Options.cvnopt",
// little-endian: an int32 version 1000, the 516-byte options record (EditorOptions, field by
// field), 2000 reserved zero bytes; 2520 bytes in all.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/framework/EditorOptions.h"

namespace Zelta {

inline constexpr std::int32_t kOptionsFileVersion = 1000;
inline constexpr std::size_t kOptionsRecordSize = 516;
inline constexpr std::size_t kOptionsReservedSize = 2000;
inline constexpr std::size_t kOptionsFileSize = 4 + kOptionsRecordSize + kOptionsReservedSize;

// The whole file for these options.
std::vector<std::uint8_t> WriteOptionsFile(const EditorOptions& options);

// Reads a file's bytes. A file that is shorter than the version and the record, or carries
// another version, is refused: `options` becomes the defaults and the result is false. Otherwise
// every field is read and brought into its range: detail levels clamped to 0..2, flags made 0 or
// 1 (any non-zero value is on), speeds clamped to 0..1 (not a number: the default); the values
// nothing reads are kept as they are. The reserved tail is not needed.
bool ReadOptionsFile(std::span<const std::uint8_t> bytes, EditorOptions& options);

// The program's own folder under a documents folder: the options file and the user's projects and
// exports live in it.
std::filesystem::path ProgramDocumentsFolder(const std::filesystem::path& documents);
// The options file under a documents folder.
std::filesystem::path OptionsFilePath(const std::filesystem::path& documents);

// Reads the options file into g_Options; a missing, short or corrupt file gives the defaults.
// Without a documents folder (sys::os::DocumentsFolder() empty or not a folder) it shows
// "Unable to find path" ("Zelta Error") once and reads nothing; g_Options keeps its values.
// Always 1.
int LoadOptions();

// Writes g_Options to the options file, making its folders first, through a temporary file, so
// a failed save leaves the old file. Without a documents folder that can be made it shows
// "Unable to find path" once and writes nothing; a failed write is reported too. 1 when the
// file was written, else 0.
int SaveOptions();

}  // namespace Zelta
