#pragma once
// A coaster's track style: the loft of each piece variant (by entity index) and what is
// distributed along each (by preset value). Owns both.
#include <vector>

#include "game/core/Game.h"

class zeGame::zeTrackStyle {
public:
    zeTrackStyle() = default;
    zeTrackStyle(const zeTrackStyle&) = delete;
    zeTrackStyle& operator=(const zeTrackStyle&) = delete;
    virtual ~zeTrackStyle();

    std::vector<zeTrackLoftDesc*> m_LoftDescs;
    std::vector<std::vector<zeLoftEntityPart*>> m_EntityDefinitions;
    // Where a train item's wheels sit on this track: their clearance from the car and their
    // sideways offset.
    float m_WheelClearance = 0.0f;
    float m_WheelOffset = 0.0f;
};
