#pragma once
// One material description of a scene, stored whole (288 bytes) in park and material files. A
// mesh description's render pass is the same record from its byte 100 on (184 bytes, 136 in
// version-1 files), so one type and one codec serve both; a pass leaves the name unused.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/MathHelpers.h"

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

class zeIMaterial;

struct MaterialDescriptionRecord {
    static constexpr std::size_t kStoredSize = 288;
    static constexpr std::size_t kNameUnits = 50;
    // Where a render pass begins inside the record, and how much of the record a pass stores.
    static constexpr std::size_t kPassOffset = 100;
    static constexpr std::size_t kPassSize = 184;
    static constexpr std::size_t kPassSizeVersion1 = 136;
    static constexpr std::size_t kReservedSize = 80;  // bytes 208 … 287

    std::wstring m_Name;                                     // 0
    std::int32_t m_Kind = 10;                                // 100: the shader kind (shader value 1)
    std::int32_t m_ShaderValue2 = -1;                        // 104
    std::int32_t m_ShaderValue3 = 5;                         // 108
    std::int32_t m_TextureCount = 2;                         // 112
    std::array<std::int32_t, 4> m_Textures{-1, -1, -1, -1};  // 116: scene texture indices, -1 none
    // 132 … 148: the five values the mesh data knows as P0 to P4.
    std::int32_t m_AlphaBlendEnable = 0;
    std::int32_t m_SrcBlend = 5;
    std::int32_t m_DestBlend = 6;
    std::int32_t m_AlphaTestEnable = 0;
    std::int32_t m_AlphaRef = 0;
    std::int32_t m_PresetIndex = 2;     // 152
    zeIMaterial* m_Material = nullptr;  // 156: run time only; stored as zero
    std::array<Vec4, 3> m_Colours{Vec4{1, 1, 1, 1}, Vec4{1, 1, 1, 1}, Vec4{1, 1, 1, 1}};  // 160, 176, 192
    std::array<std::uint8_t, kReservedSize> m_Reserved{};                                 // 208

    std::array<std::int32_t, 5> GetPassValues() const {
        return {m_AlphaBlendEnable, m_SrcBlend, m_DestBlend, m_AlphaTestEnable, m_AlphaRef};
    }

    // The whole record. False (and the record unchanged) when fewer than 288 bytes are left.
    bool Read(sys::os::BinaryReader& reader);
    void Write(sys::os::BinaryWriter& writer) const;
    // The record from byte 100 for `size` bytes (kPassSize or kPassSizeVersion1): a render pass.
    // What a shorter pass does not hold keeps its value. False (and the record unchanged) when
    // fewer bytes are left.
    bool ReadPass(sys::os::BinaryReader& reader, std::size_t size = kPassSize);
    void WritePass(sys::os::BinaryWriter& writer, std::size_t size = kPassSize) const;
};

}  // namespace Zelta
