#pragma once
// A light of a catalogue item: its name and twelve values.
#include <array>
#include <cstdint>
#include <string>

#include "game/core/Game.h"

class zeGame::zeXMLLight {
public:
    zeXMLLight() = default;
    zeXMLLight(const zeXMLLight&) = default;
    zeXMLLight& operator=(const zeXMLLight&) = default;
    virtual ~zeXMLLight() = default;

    std::wstring m_Name;
    std::array<std::uint32_t, 12> m_Values{};
};
