#pragma once
// A coaster's segment splines in track order, as its followers take them. A piece's spline is its
// own for life, so the list is made again from the pieces already known and reads only the records
// of pieces not met before: an edit that adds a piece to a long coaster costs one piece, not the
// whole track. A piece deleted since may have left its address to a new one, which is read afresh.
#include <cstdint>
#include <vector>

#include "game/core/Game.h"

namespace Zelta::Spline {
class zeISpline;
}  // namespace Zelta::Spline

class zeSegmentSplines {
public:
    // The splines of `track`'s pieces that have one, in order.
    const std::vector<Zelta::Spline::zeISpline*>& Of(const std::vector<zeGame::zeTrackPiece*>& track);

private:
    std::vector<const zeGame::zeTrackPiece*> m_Pieces;
    std::vector<Zelta::Spline::zeISpline*> m_PieceSplines;  // of each of m_Pieces, null where none
    std::vector<Zelta::Spline::zeISpline*> m_Splines;
    std::uint64_t m_Deletions = 0;
    bool m_Built = false;
};
