#pragma once
// The path-finding grid over the ground plane: 512 columns along x by 256 rows along z of
// 10 × 10 world units, x from −2555 and z from −1275. Height plays no part.
#include <cmath>
#include <cstdint>

namespace Zelta::AI {

inline constexpr int kGridColumns = 512;
inline constexpr int kGridRows = 256;
inline constexpr int kGridCells = kGridColumns * kGridRows;
inline constexpr float kCellSize = 10.0f;
inline constexpr float kGridOriginX = 2555.0f;
inline constexpr float kGridOriginZ = 1275.0f;

struct zeCell {
    std::int32_t column = 0, row = 0;
    bool operator==(const zeCell&) const = default;
};

// The cell of a world position, truncating towards zero, so that positions up to a cell short of
// the low edges still fall in the first column or row. False outside the grid or for no number.
inline bool CellOf(float x, float z, zeCell& cell) {
    const float cx = (x + kGridOriginX) / kCellSize;
    const float cz = (z + kGridOriginZ) / kCellSize;
    if (!(cx > -1.0f && cx < static_cast<float>(kGridColumns)) || !(cz > -1.0f && cz < static_cast<float>(kGridRows)))
        return false;
    cell.column = static_cast<std::int32_t>(std::trunc(cx));
    cell.row = static_cast<std::int32_t>(std::trunc(cz));
    return true;
}

inline bool InGrid(std::int32_t column, std::int32_t row) {
    return column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows;
}

inline std::int32_t CellIndex(std::int32_t column, std::int32_t row) { return row * kGridColumns + column; }

// World x and z of a cell's centre.
inline float CellCentreX(std::int32_t column) { return (static_cast<float>(column) + 0.5f) * kCellSize - kGridOriginX; }
inline float CellCentreZ(std::int32_t row) { return (static_cast<float>(row) + 0.5f) * kCellSize - kGridOriginZ; }

}  // namespace Zelta::AI
