#pragma once
// Creates a material ("zeMaterial") from one or more descriptions, each held as an own copy.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MaterialDescription.h"
#include "engine/core/Parameters.h"

namespace Zelta {

class zeDescMaterial : public zeIParameters {
public:
    // One copy of the description.
    zeDescMaterial(std::wstring name, const zeMaterialDescription& description, std::int32_t lightMap = 0,
                   std::int32_t shadow = 0);
    // A copy of each description, in order.
    zeDescMaterial(std::wstring name, const std::vector<zeMaterialDescription>& descriptions, std::int32_t lightMap = 0,
                   std::int32_t shadow = 0);
    // One description built from a texture and two shader names.
    zeDescMaterial(std::wstring name, const std::wstring& texture, const std::wstring& vertexShader,
                   const std::wstring& pixelShader, std::int32_t lightMap = 0, std::int32_t shadow = 0);
    // One description whose extra texture names are the list.
    zeDescMaterial(std::wstring name, const std::vector<std::wstring>& textures, const std::wstring& vertexShader,
                   const std::wstring& pixelShader, std::int32_t lightMap = 0, std::int32_t shadow = 0);

    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    std::vector<zeMaterialDescription> m_Descriptions;
    // Non-zero: the material binds the light manager's light map (shadow map) when it renders.
    std::int32_t m_LightMap;
    std::int32_t m_Shadow;
};

}  // namespace Zelta
