#pragma once
// Creates a water-fall material ("zeWaterFallMaterial"): one description of three textures and
// two shaders, with its scroll and cross-fade speeds.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/DescMaterial.h"

namespace Zelta {

class zeDescWaterFallMaterialPlatform : public zeDescMaterial {
public:
    zeDescWaterFallMaterialPlatform(std::wstring name, const std::vector<std::wstring>& textures,
                                    const std::wstring& vertexShader, const std::wstring& pixelShader,
                                    std::uint8_t scrollAlongU, float scrollSpeed, float fadeSpeed)
        : zeDescMaterial(std::move(name), textures, vertexShader, pixelShader, 0, 0),
          m_ScrollAlongU(scrollAlongU),
          m_ScrollSpeed(scrollSpeed),
          m_FadeSpeed(fadeSpeed) {}

    std::uint8_t m_ScrollAlongU;
    float m_ScrollSpeed;
    float m_FadeSpeed;
};

}  // namespace Zelta
