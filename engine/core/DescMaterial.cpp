/*
 * Fills a material record by four routes that end in the same form, a list of descriptions owned
 * by the record. The light map and shadow values are stored as given.
 */
#include "engine/core/DescMaterial.h"

namespace Zelta {

zeDescMaterial::zeDescMaterial(std::wstring name, const zeMaterialDescription& description, std::int32_t lightMap,
                               std::int32_t shadow)
    : m_Name(std::move(name)), m_LightMap(lightMap), m_Shadow(shadow) {
    m_Descriptions.push_back(description);
}

// The list is copied as it stands, so an empty one gives a record without descriptions; the other
// constructors give exactly one.
zeDescMaterial::zeDescMaterial(std::wstring name, const std::vector<zeMaterialDescription>& descriptions,
                               std::int32_t lightMap, std::int32_t shadow)
    : m_Name(std::move(name)), m_Descriptions(descriptions), m_LightMap(lightMap), m_Shadow(shadow) {}

zeDescMaterial::zeDescMaterial(std::wstring name, const std::wstring& texture, const std::wstring& vertexShader,
                               const std::wstring& pixelShader, std::int32_t lightMap, std::int32_t shadow)
    : m_Name(std::move(name)), m_LightMap(lightMap), m_Shadow(shadow) {
    // Built inside the vector from the three names, so no temporary description is copied.
    m_Descriptions.emplace_back(texture, vertexShader, pixelShader);
}

zeDescMaterial::zeDescMaterial(std::wstring name, const std::vector<std::wstring>& textures,
                               const std::wstring& vertexShader, const std::wstring& pixelShader, std::int32_t lightMap,
                               std::int32_t shadow)
    : m_Name(std::move(name)), m_LightMap(lightMap), m_Shadow(shadow) {
    m_Descriptions.emplace_back(textures, vertexShader, pixelShader);
}

}  // namespace Zelta
