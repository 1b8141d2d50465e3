#pragma once
// A tree or hedge of the vegetation catalogue.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Game.h"
#include "game/placement/XMLMesh.h"
#include "game/placement/XMLVeg.h"

class zeGame::zeVeg {
public:
    virtual ~zeVeg() = default;

    std::wstring m_Name;
    std::wstring m_Thumbnail;
    std::vector<zeXMLMesh> m_Meshes;
    std::vector<zeXMLVeg> m_Vegs;
    std::uint8_t m_Loaded = 0;  // its meshes' descriptions are in the current scene
};
