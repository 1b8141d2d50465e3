#pragma once
// The record that names one kind of procedural tree or plant and holds its root branch node,
// stored whole (208 bytes) at the head of tree-definition files and in park files. Only the name
// is interpreted; the rest is carried byte for byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

class zeBranchDescNode;

class zeTreeDesc {
public:
    static constexpr std::size_t kStoredSize = 208;
    static constexpr std::size_t kNameUnits = 50;  // bytes 0 … 99, UTF-16, zero-terminated

    std::wstring m_Name;
    std::int32_t m_Value100 = 0;
    // Byte 104: the root node, owned through ReleaseTreeDefinition; the stored value is never a
    // pointer, the root always follows the record.
    zeBranchDescNode* m_Root = nullptr;
    std::array<std::int32_t, 5> m_Values108{};
    std::array<std::uint8_t, 80> m_Bytes128{};  // not interpreted here

    // False (and the record unchanged) when fewer than 208 bytes are left. The root slot is
    // left as it is.
    bool Read(sys::os::BinaryReader& reader);
    // The root slot is written as zero.
    void Write(sys::os::BinaryWriter& writer) const;
};

}  // namespace Zelta
