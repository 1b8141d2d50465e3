#pragma once
// The vegetation settings the caller of CreateBranch keeps for its trees (the project one per tree
// description, filled from it): whether and how strongly they move in the wind, whether they cast
// shadows, and whether their trunks are drawn. The trees keep a pointer to the record and read it
// as they grow and draw.
#include <cstdint>

namespace Zelta::ProceduralGardens {

struct zeVegetationSettings {
    std::int32_t windEnabled = 1;
    float swayStrength = 1.0f;
    float bendStrength = 1.0f;
    std::int32_t shadows = 1;
    std::int32_t hideTrunk = 0;
};

}  // namespace Zelta::ProceduralGardens
