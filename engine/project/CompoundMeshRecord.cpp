/*
 * Converts a compound mesh's fixed 188-byte part to and from bytes and looks up its member pairs.
 * The image is 100 bytes of name, two 4-byte counters and 80 reserved bytes, and reading and
 * writing must keep that same order.
 */
#include "engine/project/CompoundMeshRecord.h"

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace Zelta {

// The result points into m_Members, so adding or removing members can leave it dangling.
const CompoundMeshRecord::Member* CompoundMeshRecord::FindMember(std::int32_t index) const {
    for (const Member& member : m_Members)
        if (member.meshDescIndex == index) return &member;
    return nullptr;
}

bool CompoundMeshRecord::ReadImage(sys::os::BinaryReader& reader) {
    if (reader.Remaining() < kImageSize) return false;
    std::wstring name;
    std::int32_t children = 0, links = 0;
    std::array<std::uint8_t, kReservedSize> reserved{};
    if (!reader.ReadUtf16Field(kNameUnits, name) || !reader.ReadI32(children) || !reader.ReadI32(links) ||
        !reader.ReadBytes(reserved.data(), reserved.size()))
        return false;
    // Reached only once every field was read; m_Members keeps its old contents.
    m_Name = std::move(name);
    m_ChildCounter = children;
    m_LinkCounter = links;
    m_Reserved108 = reserved;
    return true;
}

void CompoundMeshRecord::WriteImage(sys::os::BinaryWriter& writer) const {
    writer.WriteUtf16Field(m_Name, kNameUnits);
    writer.WriteI32(m_ChildCounter);
    writer.WriteI32(m_LinkCounter);
    writer.WriteBytes(m_Reserved108.data(), m_Reserved108.size());
}

}  // namespace Zelta
