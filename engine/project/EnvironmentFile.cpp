/*
 * Turns a scene's environment into bytes and back, and ties that codec to the project's first
 * scene. Saving encodes the scene's record in memory and hands the buffer to SaveLibraryFile.
 * Loading decodes into a separate EnvironmentFile, merges that with the scene's current record,
 * assigns the result and then runs the load callback. SkyTextureSlots fixes the number and order
 * of the sky textures for encoder, decoder and merge alike, so the three have to keep using it.
 */
#include "engine/project/EnvironmentFile.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/EngineError.h"
#include "engine/core/FileManager.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/Project.h"
#include "engine/project/SceneRecord.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace Zelta {

namespace {

constexpr std::size_t kReservedTailSize = 20 * 4;
// Slot 1 is in neither list: its texture is not embedded, and its name travels in the record
// alone.
constexpr std::array<std::size_t, 1> kSingleSkySlots{0};
constexpr std::array<std::size_t, 6> kCubeSlots{2, 3, 4, 5, 6, 7};

}  // namespace

std::span<const std::size_t> SkyTextureSlots(std::int32_t skyMode) {
    if (skyMode != 0) return kSingleSkySlots;
    return kCubeSlots;
}

bool DecodeEnvironmentFile(std::span<const std::uint8_t> bytes, EnvironmentFile& file) {
    sys::os::BinaryReader reader(bytes);
    EnvironmentFile read;
    std::int32_t count = 0;
    if (!reader.ReadF32(read.version) || !SkipLibraryHeader(reader) || !read.record.Read(reader) ||
        !reader.ReadI32(count))
        return false;
    // Each texture belongs to a slot of the mode; any other count is a damaged file.
    if (static_cast<std::size_t>(count) != SkyTextureSlots(read.record.skyMode).size()) return false;
    // A negative count turned into a huge size_t in the comparison above and was refused, so this
    // resizes to one or six.
    read.skyFiles.resize(static_cast<std::size_t>(count));
    for (std::span<const std::uint8_t>& sky : read.skyFiles)
        if (!ReadEmbeddedFile(reader, sky)) return false;
    // The twenty reserved words at the end are not read.
    file = std::move(read);
    return true;
}

// Example: with skyMode 1 in the file, `carried` is {0}, so slots 2 to 7 are copied from `current`
// while slots 0 and 1 stay as the file has them.
EnvironmentRecord EnvironmentFromFile(const EnvironmentFile& file, const EnvironmentRecord& current) {
    EnvironmentRecord loaded = file.record;
    if (file.version == 1.0f) {
        loaded.value296 = kVersion1Value296;
        loaded.time = kVersion1Time;
    }
    const std::span<const std::size_t> carried = SkyTextureSlots(loaded.skyMode);
    for (std::size_t slot : std::array<std::size_t, 7>{0, 2, 3, 4, 5, 6, 7})
        if (std::find(carried.begin(), carried.end(), slot) == carried.end())
            std::copy(std::begin(current.textureSlots[slot]), std::end(current.textureSlots[slot]),
                      loaded.textureSlots[slot]);
    return loaded;
}

std::vector<std::uint8_t> EncodeEnvironmentFile(const EnvironmentRecord& environment, const ExportHeader& header,
                                                bool embed, zeIFileManager& files) {
    sys::os::BinaryWriter writer;
    writer.WriteF32(kLibraryFileVersion);
    WriteLibraryHeader(writer, header, files);
    environment.Write(writer);
    const std::span<const std::size_t> slots = SkyTextureSlots(environment.skyMode);
    writer.WriteI32(static_cast<std::int32_t>(slots.size()));
    for (std::size_t slot : slots) {
        const std::wstring name = environment.GetSlotName(slot);
        // A slot that is not embedded still writes its zero length, because the decoder expects
        // one length per slot of the mode.
        WriteEmbeddedFile(writer, name, embed && !name.empty(), files);
    }
    writer.WriteZeros(kReservedTailSize);
    return writer.Take();
}

}  // namespace Zelta

namespace Zelta::Project {

// Success is 0 here but 1 in LoadEnvironmentFile. The failure code 0x80004005 comes out as a
// negative int.
int zeProject::SaveEnvironmentFile(const std::wstring& path) {
    SceneRecord* scene = GetFirstScene();
    zeIFileManager* files = File::zeFileManager::GetInstance();
    if (!scene || !scene->environment || !files) return static_cast<int>(kLibraryFileFailed);
    const std::vector<std::uint8_t> bytes =
        EncodeEnvironmentFile(*scene->environment, g_ExportHeader, g_ExportOptions.EmbedTextures(), *files);
    return static_cast<int>(SaveLibraryFile(*files, path, bytes));
}

// The file is decoded whole into a record of its own; the scene's record changes only then, in
// place, so whatever holds the record sees the new one.
int zeProject::LoadEnvironmentFile(const std::wstring& path, zeIWorld* /*world*/) {
    SceneRecord* scene = GetFirstScene();
    zeIFileManager* files = File::zeFileManager::GetInstance();
    std::vector<std::uint8_t> bytes;
    EnvironmentFile file;
    if (!scene || !files || !ReadLibraryFile(*files, path, bytes) || !DecodeEnvironmentFile(bytes, file)) {
        ShowEngineError(L"The environment file was not read: " + path);
        return 0;
    }
    // A new record is zeroed, so the merge below then leaves the slots the file's mode does not
    // use empty.
    if (!scene->environment) scene->environment = new EnvironmentRecord{};
    *scene->environment = EnvironmentFromFile(file, *scene->environment);

    EnvironmentLoad load;
    load.skyMode = scene->environment->skyMode;
    // These spans point into `bytes`, a local of this call, so they are valid only until it
    // returns; a callback that needs the textures longer has to copy them.
    load.skyFiles = file.skyFiles;
    for (std::size_t slot = 0; slot < load.slotNames.size(); ++slot)
        load.slotNames[slot] = scene->environment->GetSlotName(slot);
    g_EnvironmentLoadCallback(&load);
    return 1;
}

}  // namespace Zelta::Project
