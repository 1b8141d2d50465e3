#pragma once
// A number shown on screen, read in place from an integer or a float its owner keeps.
#include <cstdint>
#include <string>

#include "engine/core/Parameters.h"
#include "engine/mesh/Mesh.h"

namespace Zelta::GUI {

class zeINumber : public Mesh::zeIMesh {};

struct zeDescNumber final : zeIParameters {
    std::wstring m_Name;
    std::wstring m_MaterialName;
    std::int32_t* m_IntSource = nullptr;  // not owned
    float* m_FloatSource = nullptr;       // not owned
    std::int32_t m_Picture = 0;

    zeDescNumber(std::wstring name, std::wstring material, std::int32_t* intSource, float* floatSource,
                 std::int32_t picture)
        : m_Name(std::move(name)),
          m_MaterialName(std::move(material)),
          m_IntSource(intSource),
          m_FloatSource(floatSource),
          m_Picture(picture) {}
    const std::wstring& GetName() const override { return m_Name; }
};

}  // namespace Zelta::GUI
