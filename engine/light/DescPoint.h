#pragma once
// Creates a point light ("zePoint"): its name, colour and attenuation (the first component is
// the reciprocal of the range).
#include <string>

#include "engine/core/MathHelpers.h"
#include "engine/core/Parameters.h"

namespace Zelta::Light {

class zeDescPoint : public zeIParameters {
public:
    zeDescPoint(std::wstring name, const Vec4& colour, const Vec3& attenuation)
        : m_Name(std::move(name)), m_Colour(colour), m_Attenuation(attenuation) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    Vec4 m_Colour;
    Vec3 m_Attenuation;
};

}  // namespace Zelta::Light
