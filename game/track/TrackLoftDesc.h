#pragma once
// The loft description of a path piece, with the path values it was made from.
#include <cstdint>
#include <vector>

#include "game/core/Game.h"

namespace Zelta::Mesh {
class zeILoft;
class zeLoftDesc;
}  // namespace Zelta::Mesh

class zeGame::zeTrackLoftDesc {
public:
    zeTrackLoftDesc() = default;
    zeTrackLoftDesc(std::vector<Zelta::Mesh::zeLoftDesc*> descs, float width, std::int32_t partFlags, float vergeWidth)
        : m_LoftDescs(std::move(descs)), m_Width(width), m_PartFlags(partFlags), m_VergeWidth(vergeWidth) {}
    zeTrackLoftDesc(const zeTrackLoftDesc&) = delete;
    zeTrackLoftDesc& operator=(const zeTrackLoftDesc&) = delete;
    // Deletes the descriptions and their cross-section descriptions; their level-of-detail
    // descriptions are the game's shared lists.
    virtual ~zeTrackLoftDesc();

    // Tells the loft's mesh groups whether the terrain is raised under them: a path tells the
    // group of each surface, edge and verge part it has, a styled track only its first group.
    void SetTerrainRaise(Zelta::Mesh::zeILoft& loft, bool path, bool raise) const;

    std::vector<Zelta::Mesh::zeLoftDesc*> m_LoftDescs;  // owned
    float m_Width = 0.0f;
    std::int32_t m_PartFlags = 0;
    float m_VergeWidth = 0.0f;
};
