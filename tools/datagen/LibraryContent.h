#pragma once
// The library panes' sample content made of boxes: flat rides, lights, buildings and walls, path
// objects and structures, stations, build-set and train pieces, speakers and particle effects,
// each a ".stm" model of boxes on a texture of ours with a picture drawn from the same boxes; and
// the material and environment items. The object files themselves go through the library writer
// (ParkData.h), which hands each piece's scene to AddLibraryPiece.
#include <filesystem>
#include <string>
#include <vector>

#include "TrackLookData.h"

namespace Zelta {
struct SceneRecord;
}  // namespace Zelta

struct LibraryPiece {
    std::filesystem::path file;  // the item file under the data folder
    std::wstring name, description;
    std::vector<datagen::Box> boxes;
    datagen::Bgra colour;       // the part's tint, and the picture's
    std::int32_t texture = 0;   // into the pieces' textures: 0 painted, 1 brick, 2 planks, 3 steel, 4 stone,
                                // 5 leaves, 6 flowers
    std::int32_t usage = 0;
    bool light = false;         // a point light at the top
    std::int32_t effect = -1;   // a particle effect at the top: 0 fountain, 1 smoke, 2 sparks, 3 rocket
    std::wstring Model() const;      // "Models\\Library\\<file stem>.stm"
    std::wstring Picture() const;    // "Thumbnails\\Library\\<file stem>.tga"
};

const std::vector<LibraryPiece>& LibraryPieces();

// The picture of the items drawn with the sample tower's model (the first lamp, bench, pads…).
inline constexpr const wchar_t* kTowerItemPicture = L"Thumbnails\\Library\\Tower.tga";

// The pieces' models, textures and pictures, the speakers' sounds; false when one could not be
// written. Before the items, which embed the pictures.
bool WriteLibraryPieceFiles(const std::filesystem::path& data, const DataWriters& writers);

// The piece's description (with its light or emitter) appended to the scene; the export header's
// description and picture set from it.
void AddLibraryPiece(Zelta::SceneRecord& scene, const LibraryPiece& piece);

// The Material Library's and Environment's items, written through the engine's codecs (the file
// manager must be running over `data`); their textures and pictures are WriteLibraryPieceFiles'.
bool WriteMaterialAndEnvironmentItems(const std::filesystem::path& data,
                                      bool (*write)(const std::filesystem::path&, const std::vector<std::uint8_t>&));
