#pragma once
// Material files (".cvnmtl"): one material description of a scene with the textures it uses,
// behind the library header. The project saves and loads them (zeProject::SaveMaterialFile,
// LoadMaterialFile); the codec below works on bytes alone, so a load decodes and checks the whole
// file before it changes a scene.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/project/LibraryFile.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/SceneTexture.h"

namespace Zelta {

struct ExportHeader;
struct SceneRecord;

struct MaterialFileTexture {
    SceneTexture entry;
    std::span<const std::uint8_t> data;  // the embedded texture file, a view of the input; empty when none
};

struct MaterialFile {
    float version = kLibraryFileVersion;
    std::vector<MaterialFileTexture> textures;
    // Its texture indices are positions in `textures`, -1 for none.
    MaterialDescriptionRecord material;
};

// The whole file. False (and `file` unchanged) when the input is short or holds a negative count
// or a length beyond its end. A texture index that is not a position in the file's list reads as
// -1.
bool DecodeMaterialFile(std::span<const std::uint8_t> bytes, MaterialFile& file);

// The file of the scene's material `materialIndex`: the textures it names, in ascending scene
// index, each with its file embedded when `embed` is set and the texture is custom; the record with
// its texture indices as positions among them (an index the scene does not hold becomes -1). The
// scene is only read. False when the scene has no such material.
bool EncodeMaterialFile(const SceneRecord& scene, std::int32_t materialIndex, const ExportHeader& header, bool embed,
                        zeIFileManager& files, std::vector<std::uint8_t>& bytes);

}  // namespace Zelta
