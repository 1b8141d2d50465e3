/*
 * Turns one material of a scene and the textures it uses into the bytes of a library file, and
 * back. Saving runs from the scene through EncodeMaterialFile to SaveLibraryFile; loading runs
 * from ReadLibraryFile through DecodeMaterialFile to new entries in the scene. A texture index is
 * a position in the scene's list on one side and in the file's own short list on the other, so
 * both directions renumber. A load has to match the file's textures to the scene's before it can
 * rewrite the material's indices.
 */
#include "engine/project/MaterialFile.h"

#include <algorithm>
#include <string>

#include "engine/core/EngineError.h"
#include "engine/core/FileManager.h"
#include "engine/material/MaterialManager.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/Project.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/ThemeScenery.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/Text.h"

namespace Zelta {

namespace {

// Encoding ends with these eighty zero bytes. Decoding stops in front of them, so a file that
// lacks them still loads.
constexpr std::size_t kReservedTailSize = 20 * 4;
// The least a texture takes in the file: its entry and the length of its embedded file.
constexpr std::size_t kTextureBlockMinSize = SceneTexture::kStoredSize + 4;

}  // namespace

// Reads in the order EncodeMaterialFile writes: version, library header, texture count, entry and
// embedded file per texture, then the record. The texture data are views into `bytes`, so the
// caller must keep that buffer for as long as it uses `file`.
bool DecodeMaterialFile(std::span<const std::uint8_t> bytes, MaterialFile& file) {
    sys::os::BinaryReader reader(bytes);
    MaterialFile read;
    std::int32_t count = 0;
    // The sign is tested before the cast, which would turn -1 into a huge count. CheckCount then
    // holds the count against the bytes left, so a damaged count is refused before the resize
    // allocates for it.
    if (!reader.ReadF32(read.version) || !SkipLibraryHeader(reader) || !reader.ReadI32(count) || count < 0 ||
        !reader.CheckCount(static_cast<std::uint64_t>(count), kTextureBlockMinSize))
        return false;
    read.textures.resize(static_cast<std::size_t>(count));
    for (MaterialFileTexture& texture : read.textures)
        if (!texture.entry.Read(reader) || !ReadEmbeddedFile(reader, texture.data)) return false;
    if (!read.material.Read(reader)) return false;
    // The twenty reserved words at the end are not read.
    for (std::int32_t& index : read.material.m_Textures)
        if (index < 0 || index >= count) index = -1;
    // Filling a local and moving it out last is what keeps `file` unchanged on the failing paths
    // above.
    file = std::move(read);
    return true;
}

bool EncodeMaterialFile(const SceneRecord& scene, std::int32_t materialIndex, const ExportHeader& header, bool embed,
                        zeIFileManager& files, std::vector<std::uint8_t>& bytes) {
    if (materialIndex < 0 || static_cast<std::size_t>(materialIndex) >= scene.materials.size() ||
        !scene.materials[static_cast<std::size_t>(materialIndex)])
        return false;
    // A copy, because its texture indices are renumbered below and the scene is const.
    MaterialDescriptionRecord record = *scene.materials[static_cast<std::size_t>(materialIndex)];
    const auto held = [&](std::int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < scene.textures.size() &&
               scene.textures[static_cast<std::size_t>(index)] != nullptr;
    };
    std::vector<std::int32_t> used;
    for (std::int32_t index : record.m_Textures)
        if (held(index)) used.push_back(index);
    // Sorting and dropping repeats stores a texture once however many slots name it. With held
    // textures {7, 3, 7, -1} the list becomes {3, 7} and the record's indices become {1, 0, 1,
    // -1}.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    for (std::int32_t& index : record.m_Textures) {
        const auto found = std::find(used.begin(), used.end(), index);
        // An index the scene does not hold is not in the list, so the search gives the end; the
        // second held() test turns that into -1 instead of a position one past the last texture.
        index = held(index) ? static_cast<std::int32_t>(found - used.begin()) : -1;
    }

    sys::os::BinaryWriter writer;
    writer.WriteF32(kLibraryFileVersion);
    WriteLibraryHeader(writer, header, files);
    writer.WriteI32(static_cast<std::int32_t>(used.size()));
    for (std::int32_t index : used) {
        const SceneTexture& texture = *scene.textures[static_cast<std::size_t>(index)];
        texture.Write(writer);
        // Called even when nothing is to be embedded, because the decoder expects an embedded-file
        // part behind each entry.
        WriteEmbeddedFile(writer, texture.m_Path, embed && texture.m_Custom != 0 && !texture.m_Path.empty(), files);
    }
    record.Write(writer);
    writer.WriteZeros(kReservedTailSize);
    // `bytes` is replaced here and nowhere earlier, so a refused index leaves the caller's buffer
    // alone.
    bytes = writer.Take();
    return true;
}

}  // namespace Zelta

namespace Zelta::Project {

namespace {

bool HasMaterialNamed(const SceneRecord& scene, const std::wstring& name) {
    return std::any_of(scene.materials.begin(), scene.materials.end(),
                       [&](const MaterialDescriptionRecord* m) { return m && sys::os::EqualsNoCase(m->m_Name, name); });
}

}  // namespace

// Saves the scene's current material. Without a scene, a file manager or a valid current material
// it returns kLibraryFileFailed before SaveLibraryFile is reached; otherwise the result is that of
// SaveLibraryFile.
int zeProject::SaveMaterialFile(const std::wstring& path) {
    SceneRecord* scene = GetFirstScene();
    zeIFileManager* files = File::zeFileManager::GetInstance();
    std::vector<std::uint8_t> bytes;
    if (!scene || !files ||
        !EncodeMaterialFile(*scene, scene->currentMaterial, g_ExportHeader, g_ExportOptions.EmbedTextures(), *files,
                            bytes))
        return static_cast<int>(kLibraryFileFailed);
    return static_cast<int>(SaveLibraryFile(*files, path, bytes));
}

// The file is decoded whole first; the scene changes only once nothing can fail.
int zeProject::LoadMaterialFile(const std::wstring& path, zeIWorld* /*world*/) {
    // Cleared ahead of the checks, so a load that fails clears them too.
    m_ConflictRepeat[0] = m_ConflictRepeat[1] = 0;
    SceneRecord* scene = GetFirstScene();
    zeIFileManager* files = File::zeFileManager::GetInstance();
    // Must outlive `file`, whose embedded textures point into it until they are appended below.
    std::vector<std::uint8_t> bytes;
    MaterialFile file;
    if (!scene || !files || !ReadLibraryFile(*files, path, bytes) || !DecodeMaterialFile(bytes, file)) {
        ShowEngineError(L"The material file was not read: " + path);
        return 0;
    }

    // Each file texture maps to a scene texture of the same path (any case), else to a new one;
    // two file textures of one path share it.
    std::vector<std::int32_t> sceneIndex(file.textures.size(), -1);
    std::vector<std::size_t> added;
    const auto sameTexture = [&](const SceneTexture* texture, const MaterialFileTexture& from) {
        return texture && sys::os::EqualsNoCase(texture->m_Path, from.entry.m_Path);
    };
    // Example: the scene has 5 textures and the file lists A, which the scene holds at 2, then B,
    // then b. The table becomes {2, 5, 5} and `added` holds just position 1.
    for (std::size_t i = 0; i < file.textures.size(); ++i) {
        const auto existing = std::find_if(scene->textures.begin(), scene->textures.end(),
                                           [&](const SceneTexture* t) { return sameTexture(t, file.textures[i]); });
        if (existing != scene->textures.end()) {
            sceneIndex[i] = static_cast<std::int32_t>(existing - scene->textures.begin());
            continue;
        }
        const auto earlier = std::find_if(added.begin(), added.end(), [&](std::size_t a) {
            return sameTexture(&file.textures[a].entry, file.textures[i]);
        });
        if (earlier != added.end()) {
            sceneIndex[i] = sceneIndex[*earlier];
            continue;
        }
        // The index the texture will have once appended. It holds as long as the loop over `added`
        // below appends one scene entry per item, in this order.
        sceneIndex[i] = static_cast<std::int32_t>(scene->textures.size() + added.size());
        added.push_back(i);
    }

    // A clash is renamed without asking, from the name as read.
    const std::wstring& readName = file.material.m_Name;
    std::wstring name = readName;
    // Each try starts again from the name as read, so numbers do not pile up on a name already
    // numbered. The new name is tested as well, since it may be taken too.
    while (HasMaterialNamed(*scene, name))
        name = NumberedName(readName, NextMeshRenameNumber(), MaterialDescriptionRecord::kNameUnits);
    if (name != readName) g_NameConflictAnswers[1].existingName = g_NameConflictAnswers[1].newName = name;

    for (std::size_t i : added) {
        MaterialFileTexture& from = file.textures[i];
        AppendLoadedTexture(*scene, new SceneTexture(from.entry), from.data);
    }

    auto* record = new MaterialDescriptionRecord(file.material);
    record->m_Name = name;
    // Decoding left each index at -1 or at a valid position in the file's list, so this lookup
    // stays in range.
    for (std::int32_t& index : record->m_Textures)
        if (index >= 0) index = sceneIndex[static_cast<std::size_t>(index)];
    record->m_Material = CreateMaterialForRecord(nullptr, nullptr, this, scene, -1, record);
    // Taken before the push, when the size equals the new record's position: with 4 materials the
    // new one is number 4.
    scene->currentMaterial = static_cast<std::int32_t>(scene->materials.size());
    scene->materials.push_back(record);
    return 1;
}

}  // namespace Zelta::Project
