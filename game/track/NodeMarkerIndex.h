#pragma once
// A coaster's node markers side by side, in the order of its pieces: a click's sphere tests over
// thousands of nodes read one array instead of walking pieces spread over the heap.
#include <cstdint>
#include <vector>

#include "game/core/Game.h"

namespace Zelta {
class zeIInstance;
}  // namespace Zelta

class zeNodeMarkerIndex {
public:
    // The normal marker of each piece of `track` (null for a null piece), made afresh whenever
    // the list differs from the one last indexed or any piece was made or deleted since. A piece
    // deleted and another made at its address can never leave its old marker here.
    const std::vector<Zelta::zeIInstance*>& Markers(const std::vector<zeGame::zeTrackPiece*>& track);

private:
    std::vector<zeGame::zeTrackPiece*> m_Pieces;
    std::vector<Zelta::zeIInstance*> m_Markers;
    std::uint64_t m_Lifetimes = 0;
    bool m_Built = false;
};
