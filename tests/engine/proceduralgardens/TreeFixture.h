/*
 * Builds a small tree definition in memory, so a test needs no data file. The constructor makes
 * and links the trunk; side levels and leaves are then hung on a level and returned by reference
 * for adjusting.
 */
#pragma once
// Tree definitions held by a test: a trunk level, optional side levels and leaves.
#include <memory>
#include <vector>

#include "engine/proceduralgardens/BranchDescNode.h"
#include "engine/proceduralgardens/LeafDesc.h"
#include "engine/proceduralgardens/TreeDesc.h"

namespace Zelta::ProceduralGardens::trees {

struct Definition {
    zeTreeDesc tree;
    // Held by pointer so the links between descriptions survive the vector growing.
    std::vector<std::unique_ptr<zeBranchDescNode>> levels;
    std::vector<std::unique_ptr<zeLeafDesc>> leaves;

    Definition() {
        zeBranchDescNode& trunk = Add();
        trunk.m_TrunkLength = 10.0f;
        trunk.m_RadiusRatio = 0.05f;
        trunk.m_SegmentCount = 4;
        trunk.m_SideCount = 6;
        tree.m_Root = &trunk;
    }
    // Members die in reverse order, so the levels go before the tree; clearing the root keeps it
    // from pointing at a freed trunk.
    ~Definition() { tree.m_Root = nullptr; }
    zeBranchDescNode& Add() { return *levels.emplace_back(std::make_unique<zeBranchDescNode>()); }
    zeBranchDescNode& Trunk() { return *levels[0]; }
    // A side level of `count` branches per whorl, whorls 2 apart from 2 on, half the parent long.
    zeBranchDescNode& Side(zeBranchDescNode& parent, std::int32_t count) {
        zeBranchDescNode& side = Add();
        // Equal minimum and maximum leave the range no spread.
        side.m_FirstSpawnMin = side.m_FirstSpawnMax = 0.2f;
        side.m_SpacingMin = side.m_SpacingMax = 2.0f;
        side.m_BranchesMin = side.m_BranchesMax = count;
        side.m_LengthMin = side.m_LengthMax = 0.5f;
        side.m_RadiusRatio = 0.02f;
        side.m_SegmentCount = 3;
        side.m_SideCount = 5;
        side.m_AdvancePhase = 1;
        side.m_HiddenSpawnIndex = -1;
        side.m_FrameMode = 2;
        // A second call for the same parent replaces this link, though the earlier level stays
        // owned.
        parent.m_SideChild = &side;
        return side;
    }
    zeLeafDesc& Leaves(zeBranchDescNode& level, std::int32_t perSpot) {
        zeLeafDesc& leaf = *leaves.emplace_back(std::make_unique<zeLeafDesc>());
        leaf.m_FirstLeafMin = leaf.m_FirstLeafMax = 0.5f;
        // A spacing of 100 after a first leaf at 5 leaves one spot on the 10-long trunk.
        leaf.m_SpacingMin = leaf.m_SpacingMax = 1.0f;
        leaf.m_LeavesMin = leaf.m_LeavesMax = perSpot;
        leaf.m_LeafSize = 2.0f;
        level.m_Leaf = &leaf;
        return leaf;
    }
};

}  // namespace Zelta::ProceduralGardens::trees
