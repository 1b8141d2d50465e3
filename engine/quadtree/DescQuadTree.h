#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Parameters.h"

namespace Zelta::SPT {

// Creates a quad tree ("zeQuadTree"): its depth (the root is level 1) and the extent and centre
// of the root cell on the ground plane.
class zeDescQuadTree : public zeIParameters {
public:
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    std::int32_t m_Levels = 1;
    std::int32_t m_SizeX = 0;
    std::int32_t m_SizeZ = 0;
    float m_CentreX = 0;
    float m_CentreZ = 0;
};

}  // namespace Zelta::SPT
