#pragma once
// A mesh of a catalogue item with its parts, textures and children.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Game.h"
#include "game/placement/XMLChild.h"
#include "game/placement/XMLPart.h"

class zeGame::zeXMLMesh {
public:
    virtual ~zeXMLMesh() = default;

    std::wstring m_Name;
    std::vector<zeXMLPart> m_Parts;
    std::vector<std::wstring> m_Textures;
    std::vector<zeXMLChild> m_Children;
    // The first is the index of the description placement made for the mesh in the current
    // scene.
    std::array<std::int32_t, 5> m_Values{};
    std::int32_t& MeshDescIndex() { return m_Values[0]; }
    std::int32_t MeshDescIndex() const { return m_Values[0]; }
};
