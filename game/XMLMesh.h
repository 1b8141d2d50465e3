#pragma once
// A mesh of a catalogue item with its parts, textures and children.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/XMLChild.h"
#include "game/XMLPart.h"

class zeGame::zeXMLMesh {
public:
    virtual ~zeXMLMesh() = default;

    std::wstring m_Name;
    std::vector<zeXMLPart> m_Parts;
    std::vector<std::wstring> m_Textures;
    std::vector<zeXMLChild> m_Children;
    std::array<std::int32_t, 5> m_Values{};
};
