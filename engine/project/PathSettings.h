#pragma once
// Settings of a path, or of the cross-section parts of a track piece: ten values and the objects
// placed along the path.
#include <cstdint>
#include <vector>

#include "engine/project/TrainFileItem.h"

namespace Zelta {

class zePathSettings {
public:
    // Cross-section parts the path loft builds: 0x1 surface and slab, 0x2 left wall and its top,
    // 0x4 right wall and its top, 0x8 left verge, 0x10 right verge.
    std::int32_t m_PartFlags = 1;
    float m_Width = 32.0f;
    float m_WallHeight = 4.0f;
    float m_VergeWidth = 10.0f;
    // Indices into the scene's material list.
    std::int32_t m_SurfaceMaterial = 1;
    std::int32_t m_WallMaterial = 4;
    std::int32_t m_WallTopMaterial = 5;
    std::int32_t m_VergeMaterial = 6;
    std::int32_t m_Value9 = 6;     // kept and stored; the path loft does not read it
    std::int32_t m_WallStyle = 0;  // 0 thin walls with a tube rail on top, else solid walls with a flat cap
    std::vector<zeTrainFileItem> m_PathObjects;
};

}  // namespace Zelta
