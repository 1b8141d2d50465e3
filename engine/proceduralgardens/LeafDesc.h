#pragma once
// The leaf record of a branch node of a tree definition, stored whole (244 bytes) in
// tree-definition and park files. The leaf clusters read the named values; the rest is carried
// byte for byte.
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

class zeLeafDesc {
public:
    static constexpr std::size_t kStoredSize = 244;
    static constexpr std::size_t kNameUnits = 50;  // bytes 0 … 99, UTF-16, zero-terminated

    std::wstring m_Name;
    std::int32_t m_Value100 = 0;
    // Byte 104: the record itself once it hangs in a tree; the stored value is never a pointer.
    zeLeafDesc* m_Self = nullptr;
    float m_FirstLeafMin = 0.0f, m_FirstLeafMax = 0.0f;  // 108
    float m_SpacingMin = 0.0f, m_SpacingMax = 0.0f;      // 116
    std::int32_t m_LeavesMin = 0, m_LeavesMax = 0;       // 124, leaves per spot
    Vec3 m_Vector132{}, m_Vector144{};
    std::array<std::int32_t, 2> m_Values156{};
    float m_Value164 = 0.0f;
    float m_LeafSize = 0.0f;                    // 168, copied to each leaf placement
    std::array<std::uint8_t, 72> m_Bytes172{};  // not interpreted here

    // False (and the record unchanged) when fewer than 244 bytes are left. The self slot is
    // left as it is.
    bool Read(sys::os::BinaryReader& reader);
    // The self slot is written as zero.
    void Write(sys::os::BinaryWriter& writer) const;
};

}  // namespace Zelta
