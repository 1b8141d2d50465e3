/*
 * Plain record of how one catalogue terrain is named, placed and applied.
 */
#pragma once
// A terrain of the terrain catalogue.
#include <cstdint>
#include <string>

#include "game/Game.h"

class zeGame::zeTerrain {
public:
    // The first two constants belong to m_Placement, the other four to m_Mode, which is why the
    // numbering starts again at 0.
    static constexpr std::int32_t kFixed = 0;
    static constexpr std::int32_t kDynamic = 1;
    static constexpr std::int32_t kAbsolute = 0;
    static constexpr std::int32_t kRelative = 1;
    static constexpr std::int32_t kLevel = 2;
    static constexpr std::int32_t kSmooth = 3;

    virtual ~zeTerrain() = default;

    std::wstring m_Name;
    std::wstring m_Thumbnail;
    std::wstring m_FileName;
    std::int32_t m_Placement = kFixed;
    std::int32_t m_Mode = kAbsolute;
    double m_Step = 0.0;
};
