#pragma once
// One path piece of a path catalogue item: its name and the parts it leaves out, in the bits of a
// track piece's part mask.
#include <cstdint>
#include <string>

#include "game/core/Game.h"

class zeGame::zeXMLPath {
public:
    virtual ~zeXMLPath() = default;

    std::wstring m_Name;
    std::int32_t m_PartMask = 0;
};
