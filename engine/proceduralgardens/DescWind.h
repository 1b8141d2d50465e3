#pragma once
// The creation records of the wind classes: a velocity or direction description carries only its
// name; a wind names its two descriptions, its three flags and how many instances it runs.
#include <cstdint>
#include <string>

#include "engine/core/Parameters.h"

namespace Zelta::ProceduralGardens {

class zeIWindVelocityDesc;
class zeIWindDirectionDesc;

class zeDescWindVelocityDesc : public zeIParameters {
public:
    explicit zeDescWindVelocityDesc(std::wstring name) : m_Name(std::move(name)) {}
    const std::wstring& GetName() const override { return m_Name; }
    std::wstring m_Name;
};

class zeDescWindDirectionDesc : public zeIParameters {
public:
    explicit zeDescWindDirectionDesc(std::wstring name) : m_Name(std::move(name)) {}
    const std::wstring& GetName() const override { return m_Name; }
    std::wstring m_Name;
};

class zeDescWind : public zeIParameters {
public:
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    zeIWindVelocityDesc* m_VelocityDesc = nullptr;
    zeIWindDirectionDesc* m_DirectionDesc = nullptr;
    std::uint8_t m_FlagA = 0;
    std::uint8_t m_VelocityOffset = 0;
    std::uint8_t m_FlagC = 0;
    std::int32_t m_InstanceCount = 0;
};

}  // namespace Zelta::ProceduralGardens
