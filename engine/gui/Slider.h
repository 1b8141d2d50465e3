#pragma once
// A slider whose dial travels over its bar as its value goes from 0 to 1.
#include <string>

#include "engine/core/Parameters.h"
#include "engine/gui/Control.h"

namespace Zelta::GUI {

class zeISlider : public zeIControl {};

struct zeDescSlider final : zeIParameters {
    std::wstring m_Name;
    float m_TravelX = 0, m_TravelY = 0;

    zeDescSlider(std::wstring name, float travelX, float travelY)
        : m_Name(std::move(name)), m_TravelX(travelX), m_TravelY(travelY) {}
    const std::wstring& GetName() const override { return m_Name; }
};

}  // namespace Zelta::GUI
