#pragma once
// A coaster's support centres side by side, in the order of its supports: the ride's per-frame
// distance filter reads two arrays, and the few supports it passes their boxes from a third,
// instead of boxes spread over the supports' instances.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/core/Game.h"
#include "sys/math/Math.h"

// One entry per support: the centre of its box on the ground plane, and the box. The centres run
// on to a whole number of blocks with entries that are never near.
struct zeSupportCentres {
    static constexpr std::size_t kBlock = 8;
    std::vector<float> x, z;
    std::vector<sys::math::BoundingBox> boxes;
    std::size_t count = 0;  // supports
};

class zeSupportCentreIndex {
public:
    // The centre and box of each support of `supports` (the centre not a number where a support
    // has no instance, so no distance test passes), made afresh whenever the list's length differs from the one last
    // indexed or any support was made, deleted or rebuilt since.
    const zeSupportCentres& Centres(const std::vector<zeGame::zeSupportPiece*>& supports);

private:
    zeSupportCentres m_Centres;
    std::uint64_t m_Generation = 0;
    bool m_Built = false;
};
