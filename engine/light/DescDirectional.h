#pragma once
// Creates a directional light ("zeDirectional"): its name and colour.
#include <string>

#include "engine/core/MathHelpers.h"
#include "engine/core/Parameters.h"

namespace Zelta::Light {

class zeDescDirectional : public zeIParameters {
public:
    zeDescDirectional(std::wstring name, float red, float green, float blue, float alpha)
        : m_Name(std::move(name)), m_Colour{red, green, blue, alpha} {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    Vec4 m_Colour;
};

}  // namespace Zelta::Light
