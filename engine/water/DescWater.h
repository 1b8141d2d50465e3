#pragma once
// The creation record of "zeWater": the name and the scene's water settings (not owned).
#include <string>

#include "engine/core/Parameters.h"

namespace Zelta::Water {

struct zeWaterData;

class zeDescWater : public zeIParameters {
public:
    zeDescWater(std::wstring name, zeWaterData* data) : m_Name(std::move(name)), m_Data(data) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    zeWaterData* m_Data;
};

}  // namespace Zelta::Water
