#pragma once
// A terrain of the terrain catalogue: the image a click on its thumbnail stamps into the terrain
// and how (the terrain brush's placement, construction and step).
#include <cstdint>
#include <string>

#include "game/core/Game.h"

namespace Zelta {
class zeITexture;
}

class zeGame::zeTerrain {
public:
    // Placements, as the brush record's mode takes them.
    static constexpr std::int32_t kFixed = 1;
    static constexpr std::int32_t kDynamic = 2;
    // Constructions.
    static constexpr std::int32_t kAbsolute = 0;
    static constexpr std::int32_t kRelative = 1;
    static constexpr std::int32_t kLevel = 2;
    static constexpr std::int32_t kSmooth = 3;

    virtual ~zeTerrain() = default;

    std::wstring m_Name;
    std::wstring m_Thumbnail;
    std::wstring m_FileName;
    std::uint8_t m_Loaded = 0;               // m_Texture has been made from m_FileName
    Zelta::zeITexture* m_Texture = nullptr;  // the material manager's
    std::int32_t m_Placement = kDynamic;
    std::int32_t m_Construction = kRelative;
    float m_Step = 1.0f;
};
