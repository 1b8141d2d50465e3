#pragma once
// A child mesh of a catalogue mesh ("positionX" ... "scaleZ").
#include <string>

#include "engine/core/MathHelpers.h"
#include "game/core/Game.h"

class zeGame::zeXMLChild {
public:
    virtual ~zeXMLChild() = default;

    std::wstring m_Name;
    Zelta::Vec3 m_Position{};
    Zelta::Vec3 m_Scale{1.0f, 1.0f, 1.0f};
};
