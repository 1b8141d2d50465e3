#pragma once
// A part file of a catalogue mesh and its textures.
#include <string>
#include <vector>

#include "game/core/Game.h"

class zeGame::zeXMLPart {
public:
    virtual ~zeXMLPart() = default;

    std::wstring m_FileName;
    std::vector<std::wstring> m_Textures;
};
