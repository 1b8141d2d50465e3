#pragma once
// A piece's state of one entity of its track style: three lists of values.
#include <cstdint>
#include <vector>

#include "game/Game.h"

class zeGame::zeTrackPieceEntity {
public:
    zeTrackPieceEntity() = default;
    virtual ~zeTrackPieceEntity() = default;

    std::vector<std::int32_t> m_List1;
    std::vector<std::int32_t> m_List2;
    std::vector<std::int32_t> m_List3;
};
