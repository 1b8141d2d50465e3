#pragma once
// Environment files (".cvnenv"): a scene's environment record (light, fog, sky) with its sky
// textures, behind the library header. The project saves and loads them
// (zeProject::SaveEnvironmentFile, LoadEnvironmentFile); the codec below works on bytes alone, so
// a load decodes and checks the whole file before it changes a scene.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/project/EnvironmentRecord.h"
#include "engine/project/LibraryFile.h"

namespace Zelta {

struct ExportHeader;

// A file's version-1.0 record knows nothing of these two values; a load sets them.
inline constexpr float kVersion1Value296 = 0.007f;
inline constexpr std::int32_t kVersion1Time = 1200;

// The slots whose textures a sky mode uses, in file order: slot 0 for a single sky (any non-zero
// mode), the six cube faces (slots 2 to 7) for mode 0.
std::span<const std::size_t> SkyTextureSlots(std::int32_t skyMode);

struct EnvironmentFile {
    float version = kLibraryFileVersion;
    EnvironmentRecord record{};
    // The embedded sky texture files in the order of SkyTextureSlots(record.skyMode), views of
    // the input; empty when not embedded.
    std::vector<std::span<const std::uint8_t>> skyFiles;
};

// The whole file. False (and `file` unchanged) when the input is short, a length is negative or
// beyond its end, or the sky texture count is not the one the record's sky mode uses.
bool DecodeEnvironmentFile(std::span<const std::uint8_t> bytes, EnvironmentFile& file);

// The record a load puts in place of `current`: the file's, keeping `current`'s names in the slots
// the file's sky mode does not use (slots 2 to 7 for a single sky, slot 0 for a cube), with 0.007
// and 1200 at bytes 296 and 300 when the file is of version 1.0.
EnvironmentRecord EnvironmentFromFile(const EnvironmentFile& file, const EnvironmentRecord& current);

// The file of an environment: the record, then the texture files of its sky slots, embedded when
// `embed` is set (length 0 otherwise, or when a slot is empty or its file cannot be read).
std::vector<std::uint8_t> EncodeEnvironmentFile(const EnvironmentRecord& environment, const ExportHeader& header,
                                                bool embed, zeIFileManager& files);

}  // namespace Zelta
