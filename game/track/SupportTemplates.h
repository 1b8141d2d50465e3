#pragma once
// The constant shapes of the 25 support kinds: per set a list of cylinder templates in the
// support's own frame (the track's point at the origin, legs reaching down), and the lattice
// section that the builder repeats down to the ground.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

struct SupportCylinderTemplate {
    double start[3];
    double end[3];
    double diameter;
    std::int32_t segments;
    std::int32_t ground;      // non-zero: a leg that the builder fits to the ground
    std::int32_t startJoint;  // 1: the neighbour at this end is found by matching end points
    std::int32_t endJoint;
    std::int32_t startLink;  // -2: linked to the previous support
    std::int32_t endLink;
    std::int32_t startNeighbour;  // kept when no end point matches; -1 none
    std::int32_t endNeighbour;
};

// The part of a set that the builder repeats every sectionHeight below topHeight, from the
// template firstRepeated on; sectionHeight 0: none.
struct SupportSection {
    float topHeight;
    float sectionHeight;
    std::int32_t firstRepeated;
};

namespace SupportTemplates {

constexpr int kSetCount = 25;

// The templates of set k (empty outside 0 to 24); set 24 has those of set 21.
std::span<const SupportCylinderTemplate> Set(int k);
SupportSection Section(int k);

// The start and end neighbours of template i: for a joint of 1 at an end, the first other
// template whose matching end (a start with start joint 1, an end with end joint 1) lies exactly
// on it; without a joint or a match, the template's own default.
std::pair<std::int32_t, std::int32_t> Neighbours(std::span<const SupportCylinderTemplate> templates, std::size_t i);

}  // namespace SupportTemplates
