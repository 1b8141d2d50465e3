#pragma once
// A station of the station catalogue: its meshes, dimensions and mesh references.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Game.h"
#include "game/placement/ChildCoaster.h"
#include "game/placement/XMLMesh.h"

namespace Zelta {
struct MeshDesc;
}  // namespace Zelta

class zeGame::zeStation {
public:
    virtual ~zeStation() = default;

    std::wstring m_Name;
    std::wstring m_Thumbnail;
    std::vector<zeXMLMesh> m_Meshes;
    std::uint8_t m_Loaded = 0;  // its meshes' descriptions are in the current scene
    // At a piece the station stands at: the second is the node's height, the third to fifth the
    // offset of the node before it, the ninth to fourteenth the offset and turn of its buildings.
    std::array<float, 15> m_Dimensions{0.0f, 20.5f, 0.0f, 0.0f, 84.0f, 0.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f,  0.0f, 3.1415927f, 0.0f, 0.0f, 77.0f};
    std::vector<Zelta::MeshDesc*> m_MeshReferences;  // not owned
    // The paths it starts at its node; a station's children give their positions only.
    std::vector<zeChildCoaster> m_Children;
};
