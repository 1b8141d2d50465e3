#pragma once
// ".x" files (text and binary; not the compressed forms) through our XFileReader, kept in the
// file's own left-handed space with its winding and texture orientation. Every count and index
// of the file is checked while it is read, so no input makes the import read outside it,
// allocate beyond what it holds, or produce an index out of range. Failures return false with a
// reason; the caller names the file in its message.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "sys/gfx/MeshData.h"
#include "sys/gfx/SkinnedModel.h"

namespace sys::gfx {

class XMeshImport {
public:
    // All meshes of the file in one, each moved by its frames' transforms; faces sorted by
    // material with the attribute table built. The layout is the file's: XYZ, then NORMAL,
    // DIFFUSE and up to two texture coordinate sets where the file has them. Polygons become
    // fans from their first corner; corners with the same values share one vertex, and vertices
    // no face uses are left out. Meshes without a material list get a mid-grey material. More
    // than 65,535 vertices are refused.
    static bool LoadMesh(std::span<const std::uint8_t> bytes, MeshData& out, std::wstring* error = nullptr);
    static bool LoadMeshFile(const std::filesystem::path& path, MeshData& out, std::wstring* error = nullptr);

    // The hierarchy with its meshes in their frames' local spaces, bones and animation sets
    // (the keys the file has; a matrix key gives a position, rotation and scale key).
    static bool LoadSkinned(std::span<const std::uint8_t> bytes, SkinnedModel& out, std::wstring* error = nullptr);
    static bool LoadSkinnedFile(const std::filesystem::path& path, SkinnedModel& out, std::wstring* error = nullptr);

    // Reads the file's structure and checks it, as the loaders do first.
    static bool CheckFile(std::span<const std::uint8_t> bytes, std::wstring* error = nullptr);
};

}  // namespace sys::gfx
