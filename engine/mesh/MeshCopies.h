#pragma once
// The copies that static and skinned mesh data build of their parts, as their mesh description
// lays them out: how many copies one buffer holds and the batch tag of each, or in "Grid
// Aligned" mode the grid of cells and the random placement of each copy in its cell; with the
// render settings read from the same description. Both kinds read and place their copies here;
// what they build from them (vertex formats, centring, tangent frames) stays with each kind.
#include <cstdint>
#include <vector>

#include "engine/core/MathHelpers.h"

namespace Zelta {
struct MeshDesc;
}

namespace Zelta::Mesh {

// Render settings copied from the mesh description; their readers give them meaning.
struct zeStaticMeshDataSettings {
    std::int32_t tagKind = 2;  // 2: batch tags count modulo 14, otherwise modulo 30
    std::int32_t s1 = 2;
    std::int32_t hidden = 0;
    std::int32_t s2 = 5;
    std::int32_t s3 = 1;
    std::int32_t s4 = 0;
    std::int32_t passValues[5] = {0, 0, 0, 0, 0};
    std::int32_t presetGroupA = 0;  // first render pass preset 10, 12, 14 or 26
    std::int32_t presetGroupB = 0;  // preset 11 or 17
    std::int32_t s5 = 0;
    float f[4] = {1.0f, 1.0f, 0.0f, 0.0f};
};

// One grid cell: the x, z offset of each copy and the box of the copies.
struct zeStaticMeshGridCell {
    std::vector<Vec2> offsets;
    BoundingBox box{};
};

class zeMeshCopies {
protected:
    // The render settings and the copy layout of the description. Counts below one become one,
    // since they would leave nothing to draw and divide the grid by zero; grid mode places one
    // copy per grid slot.
    void ReadCopySettings(const MeshDesc& desc);
    // One cell per grid section, each with an offset per copy and its box set to `cellBox`.
    void AllocateGridArrays(const BoundingBox& cellBox);

    bool IsGrid() const { return m_GridMode == 1; }
    // The copies one vertex buffer holds: every grid slot of a cell, otherwise the copy count.
    std::int32_t CopiesPerBuffer() const { return IsGrid() ? m_CopiesX * m_CopiesY : m_CopyCount; }
    // The vertex buffers: one per grid cell, otherwise one.
    std::int32_t BufferCount() const { return IsGrid() ? m_SectionsX * m_SectionsY : 1; }
    // Grid copy `copy` of cell `cell`: a random offset in its slot of the cell's part of the 160 x
    // 160 grid, random scale and orientation; stores the offset and returns rotation x scale x
    // translation. Draws from the shared random sequence in a fixed order.
    Mat4 PlaceGridCopy(std::int32_t cell, std::int32_t copy);
    // The batch tag the vertices of part `part` of copy `copy` carry: 1 up to the tag modulo
    // outside grid mode, 0 for grid copies.
    float CopyTag(std::int32_t part, std::int32_t copy, std::int32_t partCount) const;

    std::int32_t m_CopyCount = 1;
    std::vector<zeStaticMeshGridCell> m_GridCells;
    std::int32_t m_SectionsX = 1, m_SectionsY = 1;
    std::int32_t m_CopiesX = 1, m_CopiesY = 1;
    std::int32_t m_GridMode = 0;
    Vec3 m_ScaleMin{1.0f, 1.0f, 1.0f}, m_ScaleMax{1.0f, 1.0f, 1.0f};
    Vec3 m_OrientationMin{}, m_OrientationMax{};
    zeStaticMeshDataSettings m_Settings;
};

}  // namespace Zelta::Mesh
