#pragma once
// A tree or hedge model of a catalogue item.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Game.h"
#include "game/placement/XMLChild.h"

class zeGame::zeXMLVeg {
public:
    virtual ~zeXMLVeg() = default;

    std::wstring m_Name;
    std::wstring m_FileName;
    std::vector<std::wstring> m_BranchTextures;
    std::vector<std::wstring> m_LeafTextures;
    std::vector<zeXMLChild> m_Children;
    // The branch description made for the entry in the current scene; -1 none.
    std::int32_t m_MeshDescIndex = -1;
};
