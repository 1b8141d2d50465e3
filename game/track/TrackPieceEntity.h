#pragma once
// What one entity definition spread along a piece: its instances, and the point lights and
// particle emitters those brought with them. The engine objects are only referenced.
#include <vector>

#include "game/core/Game.h"

namespace Zelta::Light {
class zeIPoint;
}  // namespace Zelta::Light

class zeGame::zeTrackPieceEntity {
public:
    zeTrackPieceEntity() = default;
    virtual ~zeTrackPieceEntity() = default;

    std::vector<Zelta::zeINode*> m_List1;
    std::vector<Zelta::Light::zeIPoint*> m_List2;
    std::vector<Zelta::Particle::zeIParticleEmitter*> m_List3;
};
