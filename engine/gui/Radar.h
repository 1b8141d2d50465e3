#pragma once
// The radar of the heads-up display: a map disc with one blip for each placed instance it tracks.
// It is an entity of its own, placed in the world by its one instance.
#include <cstdint>

#include "engine/mesh/Mesh.h"

namespace Zelta::GUI {

class zeIRadar : public Mesh::zeIMesh {
public:
    // The instance is tracked from now on (kind 0: the first blip mesh, else the second). Returns 1.
    virtual int AddBlip(zeIInstance* instance, std::int32_t kind) = 0;
    // Forgets the instance; an instance that goes must leave the radar first. Returns 1.
    virtual int RemoveBlip(zeIInstance* instance) = 0;
};

}  // namespace Zelta::GUI

#include <string>

#include "engine/core/Parameters.h"

namespace Zelta::GUI {

struct zeDescRadar final : zeIParameters {
    std::wstring m_Name;
    std::wstring m_RadarMaterial, m_BlipMaterial, m_BlipMaterial2;

    const std::wstring& GetName() const override { return m_Name; }
};

}  // namespace Zelta::GUI
