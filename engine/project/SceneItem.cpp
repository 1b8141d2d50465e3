/*
 * Converts a scene item to and from the fixed 324-byte image that files store. ReadImage and
 * WriteImage take the fields in the same order, so a change to one has to be matched in the other
 * and in the size check. The engine objects and the value lists stay outside the image.
 */
#include "engine/project/SceneItem.h"

#include "engine/project/RecordFields.h"

namespace Zelta {

using namespace RecordFields;

namespace {
// The image keeps four bytes at offset 44 for m_Objects, whatever the size of a pointer in the
// running program.
constexpr std::size_t kPointerSlotSize = 4;
}  // namespace

// In image order: 4 + 36 + 4 + 4 + 4 + 100 + 12 + 1 + 79 + 4 + 76 = 324. A field resized alone
// stops the build here.
static_assert(4 + 3 * 12 + 4 + kPointerSlotSize + 4 + 2 * SceneItem::kNameUnits + 3 * 4 + 1 +
                  sizeof(SceneItem::m_Reserved165) + 4 + sizeof(SceneItem::m_Reserved248) ==
              SceneItem::kImageSize);

bool SceneItem::ReadImage(sys::os::BinaryReader& reader) {
    if (reader.Remaining() < kImageSize) return false;
    // Read into loose fields first: the item is not copied, and a short read must leave it whole.
    std::int32_t id = 0, kind = 0, selected = 0, index = 0, linkGroup = 0, linkId = 0, value244 = 0;
    Vec3 position, scale, rotation;
    std::wstring name;
    std::uint8_t bolted = 0;
    std::array<std::uint8_t, 79> reserved165{};
    std::array<std::uint8_t, 76> reserved248{};
    const bool ok = reader.ReadI32(id) && ReadVec3(reader, position) && ReadVec3(reader, scale) &&
                    ReadVec3(reader, rotation) && reader.ReadI32(kind) && reader.Skip(kPointerSlotSize) &&
                    reader.ReadI32(selected) && reader.ReadUtf16Field(kNameUnits, name) &&
                    ReadI32s(reader, {&index, &linkGroup, &linkId}) && reader.ReadU8(bolted) &&
                    reader.ReadBytes(reserved165.data(), reserved165.size()) && reader.ReadI32(value244) &&
                    reader.ReadBytes(reserved248.data(), reserved248.size());
    if (!ok) return false;
    m_MeshDescId = id;
    m_Position = position;
    m_Scale = scale;
    m_Rotation = rotation;
    m_Kind = kind;
    m_Selected = selected;
    m_Name = std::move(name);
    m_MeshDescIndex = index;
    m_LinkGroup = linkGroup;
    m_LinkId = linkId;
    m_Bolted = bolted;
    m_Reserved165 = reserved165;
    m_Value244 = value244;
    m_Reserved248 = reserved248;
    return true;
}

void SceneItem::WriteImage(sys::os::BinaryWriter& writer) const {
    writer.WriteI32(m_MeshDescId);
    WriteVec3(writer, m_Position);
    WriteVec3(writer, m_Scale);
    WriteVec3(writer, m_Rotation);
    writer.WriteI32(m_Kind);
    // Zero fills the slot of m_Objects, so that m_Selected lands at offset 48.
    writer.WriteU32(0);
    writer.WriteI32(m_Selected);
    writer.WriteUtf16Field(m_Name, kNameUnits);
    WriteI32s(writer, {m_MeshDescIndex, m_LinkGroup, m_LinkId});
    writer.WriteU8(m_Bolted);
    writer.WriteBytes(m_Reserved165.data(), m_Reserved165.size());
    writer.WriteI32(m_Value244);
    writer.WriteBytes(m_Reserved248.data(), m_Reserved248.size());
}

}  // namespace Zelta
