#pragma once
// One compound mesh of a scene: an object the scenery builder assembles from primitives, model
// files and copied parts, as a root mesh description and the child descriptions made for other
// materials. Park files store its first 188 bytes, then its member pairs as a counted list.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

struct CompoundMeshRecord {
    static constexpr std::size_t kImageSize = 188;
    static constexpr std::size_t kNameUnits = 50;
    static constexpr std::size_t kReservedSize = 80;  // bytes 108 … 187

    // The material its objects were committed with (index into the scene's materials, -1 when
    // the material came from a source description) and the member's description index.
    struct Member {
        std::int32_t materialIndex = -1;
        std::int32_t meshDescIndex = -1;
    };

    std::wstring m_Name;              // 0: "Scenery # %d"
    std::int32_t m_ChildCounter = 0;  // 100: child descriptions named so far
    std::int32_t m_LinkCounter = 0;   // 104: commits so far; the last commit's link identifier
    std::array<std::uint8_t, kReservedSize> m_Reserved108{};
    std::vector<Member> m_Members;  // the first member is the root description

    // The first member naming description `index`, or null.
    const Member* FindMember(std::int32_t index) const;

    // The 188-byte image; the members are not part of it. False (and the record unchanged) when
    // fewer bytes are left.
    bool ReadImage(sys::os::BinaryReader& reader);
    void WriteImage(sys::os::BinaryWriter& writer) const;
};

}  // namespace Zelta
