#pragma once
// The creation records of the bark and leaf mesh data: one growth item per part, the level of
// detail (1, 2 or 3) and the distance from which that level is drawn.
#include <string>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/core/Parameters.h"
#include "engine/proceduralgardens/BranchNode.h"

namespace Zelta {
class zeTreeDesc;
}

namespace Zelta::ProceduralGardens {

struct zeVegetationSettings;

// What one part grows from. The records pointed to belong to the caller.
struct zeGrowthItem {
    std::wstring name;
    Vec3 offset{};
    zeTreeDesc* tree = nullptr;
    zeVegetationSettings* settings = nullptr;  // may be null
    // Leaves only: the placements of the bark part of the same level, which outlives them.
    std::vector<zeLeafPlacement>* placements = nullptr;
};

class zeDescVegetationMeshData : public zeIParameters {
public:
    zeDescVegetationMeshData(std::wstring name, std::vector<zeGrowthItem> items, float level, float distance)
        : m_Name(std::move(name)), m_Items(std::move(items)), m_Level(level), m_Distance(distance) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    std::vector<zeGrowthItem> m_Items;
    float m_Level;
    float m_Distance;
};

// Distinct types, so that neither kind of mesh data takes the other's record.
class zeDescMeshDataBranch final : public zeDescVegetationMeshData {
public:
    using zeDescVegetationMeshData::zeDescVegetationMeshData;
};

class zeDescMeshDataLeaf final : public zeDescVegetationMeshData {
public:
    using zeDescVegetationMeshData::zeDescVegetationMeshData;
};

}  // namespace Zelta::ProceduralGardens
