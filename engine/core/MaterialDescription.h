#pragma once
// The description of one material (or one frame of an animated material): its texture and
// shader names, and seven values that are carried along with every copy.
#include <cstdint>
#include <string>
#include <vector>

namespace Zelta {

class zeMaterialDescription {
public:
    zeMaterialDescription() = default;
    // The list becomes the extra texture names; the four single texture names stay empty.
    zeMaterialDescription(const std::vector<std::wstring>& textures, const std::wstring& vertexShader,
                          const std::wstring& pixelShader)
        : m_VertexShader(vertexShader), m_PixelShader(pixelShader), m_Textures(textures) {}
    // Textures 1 and 2; textures 3 and 4 and the list stay empty.
    zeMaterialDescription(const std::wstring& texture1, const std::wstring& texture2, const std::wstring& vertexShader,
                          const std::wstring& pixelShader)
        : m_Texture1(texture1), m_Texture2(texture2), m_VertexShader(vertexShader), m_PixelShader(pixelShader) {}
    // The texture becomes texture 1.
    zeMaterialDescription(const std::wstring& texture, const std::wstring& vertexShader,
                          const std::wstring& pixelShader)
        : m_Texture1(texture), m_VertexShader(vertexShader), m_PixelShader(pixelShader) {}

    // Copies carry every name, the list and the seven values.
    zeMaterialDescription(const zeMaterialDescription&) = default;
    zeMaterialDescription& operator=(const zeMaterialDescription&) = default;

    std::wstring m_Texture1;
    std::wstring m_Texture2;
    std::wstring m_Texture3;
    std::wstring m_Texture4;
    std::wstring m_VertexShader;
    std::wstring m_PixelShader;
    std::vector<std::wstring> m_Textures;
    std::int32_t m_Value1 = 0;
    float m_Value2 = 0.56f;
    float m_Value3 = 16.0f;
    float m_Value4 = 0.88f;
    float m_Value5 = 0.88f;
    float m_Value6 = 0.88f;
    float m_Value7 = 0.88f;
};

}  // namespace Zelta
