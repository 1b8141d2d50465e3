#pragma once
// A station of the station catalogue: its meshes, dimensions and mesh references.
#include <array>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/XMLMesh.h"

namespace Zelta {
struct MeshDesc;
}  // namespace Zelta

class zeGame::zeStation {
public:
    virtual ~zeStation() = default;

    std::wstring m_Name;
    std::wstring m_Thumbnail;
    std::vector<zeXMLMesh> m_Meshes;
    // The third to fifth are the offset of objects attached at a piece.
    std::array<float, 15> m_Dimensions{0.0f, 20.5f, 0.0f, 0.0f, 84.0f, 0.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f,  0.0f, 3.1415927f, 0.0f, 0.0f, 77.0f};
    std::vector<Zelta::MeshDesc*> m_MeshReferences;  // not owned
};
