/*
 * Reads the copy layout from a mesh description and works out where each grid copy stands and
 * which tag each part carries. ReadCopySettings must run first, since the section and copy counts
 * it stores size the arrays in AllocateGridArrays. PlaceGridCopy then writes into those arrays
 * without a range check.
 */
#include "engine/mesh/MeshCopies.h"

#include <algorithm>
#include <cmath>

#include "engine/project/MeshDesc.h"

namespace Zelta::Mesh {

void zeMeshCopies::ReadCopySettings(const MeshDesc& desc) {
    m_Settings.tagKind = desc.m_Kind;
    m_Settings.s1 = desc.m_S1;
    m_Settings.hidden = desc.m_Hidden;
    m_Settings.s2 = desc.m_S2;
    m_Settings.s4 = desc.m_S4;
    m_Settings.s5 = desc.m_S5;
    for (int i = 0; i < 4; ++i) m_Settings.f[i] = desc.m_F[static_cast<std::size_t>(i)];
    m_CopyCount = std::max(1, desc.m_Copies);
    m_GridMode = desc.m_GridAligned == 1 ? 1 : 0;
    m_SectionsX = std::max(1, desc.m_SectionsX);
    m_SectionsY = std::max(1, desc.m_SectionsY);
    m_CopiesX = std::max(1, desc.m_CopiesX);
    m_CopiesY = std::max(1, desc.m_CopiesY);
    m_ScaleMin = desc.m_ScaleMin;
    m_ScaleMax = desc.m_ScaleMax;
    m_OrientationMin = desc.m_OrientationMin;
    m_OrientationMax = desc.m_OrientationMax;
    // Grid mode takes its copies from m_CopiesX and m_CopiesY instead.
    if (m_GridMode) m_CopyCount = 1;
}

void zeMeshCopies::AllocateGridArrays(const BoundingBox& cellBox) {
    m_GridCells.assign(static_cast<std::size_t>(m_SectionsX) * static_cast<std::size_t>(m_SectionsY), {});
    for (zeStaticMeshGridCell& cell : m_GridCells) {
        cell.offsets.assign(static_cast<std::size_t>(m_CopiesX) * static_cast<std::size_t>(m_CopiesY), Vec2{});
        cell.box = cellBox;
    }
}

Mat4 zeMeshCopies::PlaceGridCopy(std::int32_t cell, std::int32_t copy) {
    // With 4 sections and 2 copies along x, cells are 40 wide and slots 20. Copy 3 of cell 5 has
    // column 1 in cell column 1, so x lies between 60 and 79.
    const float cellSizeX = 160.0f / static_cast<float>(m_SectionsX);
    const float cellSizeZ = 160.0f / static_cast<float>(m_SectionsY);
    const float spacingX = cellSizeX / static_cast<float>(m_CopiesX);
    const float spacingZ = cellSizeZ / static_cast<float>(m_CopiesY);
    const std::int32_t cellColumn = cell % m_SectionsX, cellRow = cell / m_SectionsX;
    const std::int32_t column = copy % m_CopiesX, row = copy / m_CopiesX;
    // Changing the order of these draws, or of those for scale and orientation, gives other
    // placements from the same random sequence.
    const float r1 = RandomInRange(0.0f, 1.0f), r2 = RandomInRange(0.0f, 1.0f);
    const float x =
        static_cast<float>(column) * spacingX + (spacingX - 1.0f) * r1 + static_cast<float>(cellColumn) * cellSizeX;
    const float z =
        static_cast<float>(row) * spacingZ + (spacingZ - 1.0f) * r2 + static_cast<float>(cellRow) * cellSizeZ;
    m_GridCells[static_cast<std::size_t>(cell)].offsets[static_cast<std::size_t>(copy)] = {x, z};
    Mat4 t, s, r, rs, placement;
    sys::math::MatrixTranslation(&t, x, 0.0f, z);
    const float sx = RandomInRange(m_ScaleMin.x, m_ScaleMax.x);
    const float sy = RandomInRange(m_ScaleMin.y, m_ScaleMax.y);
    const float sz = RandomInRange(m_ScaleMin.z, m_ScaleMax.z);
    sys::math::MatrixScaling(&s, sx, sy, sz);
    const float yaw = RandomInRange(m_OrientationMin.x, m_OrientationMax.x);
    const float pitch = RandomInRange(m_OrientationMin.y, m_OrientationMax.y);
    const float roll = RandomInRange(m_OrientationMin.z, m_OrientationMax.z);
    sys::math::MatrixRotationYawPitchRoll(&r, yaw, pitch, -roll);
    // Rotation comes before scale, so uneven scaling stretches the turned copy along the grid's
    // axes, not its own.
    sys::math::MatrixMultiply(&rs, r, s);
    sys::math::MatrixMultiply(&placement, rs, t);
    return placement;
}

float zeMeshCopies::CopyTag(std::int32_t part, std::int32_t copy, std::int32_t partCount) const {
    if (IsGrid()) return 0.0f;
    const std::int32_t tagModulo = m_Settings.tagKind == 2 ? 14 : 30;
    // With tag kind 2 and 2 parts, part 1 of copy 7 is number 15; 15 modulo 14 is 1, so its tag is
    // 2.
    return static_cast<float>(static_cast<std::int32_t>(
               std::fmod(static_cast<double>(part + copy * partCount), static_cast<double>(tagModulo)))) +
           1.0f;
}

}  // namespace Zelta::Mesh
