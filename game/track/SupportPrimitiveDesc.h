#pragma once
// The primitive groups of a support and an index. The groups are owned; their cylinder
// descriptions are deleted by whoever owns this description, through DeleteShapes.
#include <cstdint>
#include <vector>

#include "engine/mesh/primitive/PrimitiveDesc.h"
#include "game/core/Game.h"

class zeGame::zeSupportPrimitiveDesc {
public:
    zeSupportPrimitiveDesc() = default;
    zeSupportPrimitiveDesc(std::vector<Zelta::Mesh::zePrimitiveDesc*> groups, std::int32_t index)
        : m_Groups(std::move(groups)), m_Index(index) {}
    zeSupportPrimitiveDesc(const zeSupportPrimitiveDesc&) = delete;
    zeSupportPrimitiveDesc& operator=(const zeSupportPrimitiveDesc&) = delete;
    virtual ~zeSupportPrimitiveDesc() {
        for (Zelta::Mesh::zePrimitiveDesc* group : m_Groups) delete group;
    }

    // Deletes the cylinder descriptions of every group, once each even when two groups share one
    // (a joint between them), and empties the groups' shape lists.
    void DeleteShapes();

    std::vector<Zelta::Mesh::zePrimitiveDesc*> m_Groups;
    std::int32_t m_Index = 0;
};
