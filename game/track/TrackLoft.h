#pragma once
// The loft of one piece: its loft descriptions and loft entities, both owned.
#include <vector>

#include "game/core/Game.h"

class zeGame::zeTrackLoft {
public:
    zeTrackLoft() = default;
    zeTrackLoft(const zeTrackLoft&) = delete;
    zeTrackLoft& operator=(const zeTrackLoft&) = delete;
    virtual ~zeTrackLoft();

    std::vector<zeTrackLoftDesc*> m_LoftDescs;
    std::vector<zeLoftEntity*> m_LoftEntities;
};
