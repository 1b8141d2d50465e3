#pragma once
// The ".stm" part file: the ready-made geometry of one static mesh part. Little-endian, no
// header beyond two counts: V (u32), T (u32), V 60-byte vertices, 3T 16-bit indices. Bytes after
// the indices are not read.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/core/MeshVertex.h"

namespace Zelta::Mesh {

class zeStaticMeshFile {
public:
    static constexpr std::size_t kHeaderSize = 8;
    static constexpr std::size_t kVertexSize = 60;

    std::vector<zeMeshVertex> vertices;
    std::vector<std::uint16_t> indices;  // three per triangle

    std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(vertices.size()); }
    std::uint32_t TriangleCount() const { return static_cast<std::uint32_t>(indices.size() / 3); }

    // Checks the counts against the length and every index against V before taking anything;
    // on failure `out` is unchanged and `error` says why.
    static bool Parse(std::span<const std::uint8_t> bytes, zeStaticMeshFile& out, std::wstring* error = nullptr);
    // The file through the file manager's one read (under the mesh part limit), then Parse.
    static bool Load(const std::filesystem::path& path, zeStaticMeshFile& out, std::wstring* error = nullptr);

    // False when an index is out of range or there are more vertices than 16-bit indices reach.
    bool Encode(std::vector<std::uint8_t>& out, std::wstring* error = nullptr) const;
    // Through a temporary file, so a failed save leaves the old file.
    bool Save(const std::filesystem::path& path, std::wstring* error = nullptr) const;
};

}  // namespace Zelta::Mesh
