/*
 * Converts the terrain brush settings to and from a fixed 136-byte image. Read and Write walk the
 * fields in the same order, so a change to one needs the same change in the other and in the size
 * check. The height-map pointer is run-time state: it is written as zeros and comes back null.
 */
#include "engine/project/TerrainSettingsRecord.h"

#include "engine/project/RecordFields.h"

namespace Zelta {

using namespace RecordFields;

namespace {

constexpr std::size_t kPointerSlotSize = 4;

}  // namespace

// Three words, the pointer slot, 29 words of settings (bytes 16 … 131, the reserved 44 … 63
// among them), the two request bytes and the padding.
static_assert(3 * 4 + kPointerSlotSize + 24 * 4 + sizeof(TerrainSettingsRecord::m_Reserved44) + 2 +
                  sizeof(TerrainSettingsRecord::m_Padding) ==
              TerrainSettingsRecord::kImageSize);

bool TerrainSettingsRecord::Read(sys::os::BinaryReader& reader) {
    if (reader.Remaining() < kImageSize) return false;
    // Fields land in a fresh record, so a failure part-way leaves this one as it was. On success
    // the copy also replaces m_HeightMap with the fresh record's null, even if this record had one
    // before.
    TerrainSettingsRecord r;
    // The pointer slot holds whatever the writing program had there; it never becomes a pointer.
    const bool ok = ReadI32s(reader, {&r.m_Placement, &r.m_Construction, &r.m_Reserved8}) &&
                    reader.Skip(kPointerSlotSize) && ReadVec3(reader, r.m_Position) &&
                    ReadVec3(reader, r.m_CursorPoint) && reader.ReadF32(r.m_PreviewRotation) &&
                    reader.ReadBytes(r.m_Reserved44.data(), r.m_Reserved44.size()) && ReadVec3(reader, r.m_Scale) &&
                    ReadVec3(reader, r.m_BaseScale) &&
                    ReadF32s(reader, {&r.m_Step, &r.m_MinHeight, &r.m_MaxHeight, &r.m_GroundScale, &r.m_HeightScale,
                                      &r.m_GrassAngle, &r.m_DirtAngle, &r.m_CliffAngle, &r.m_HeightThresholds[0],
                                      &r.m_HeightThresholds[1], &r.m_SmoothTolerance}) &&
                    reader.ReadU8(r.m_Apply) && reader.ReadU8(r.m_RefreshOnly) &&
                    reader.ReadBytes(r.m_Padding.data(), r.m_Padding.size());
    if (!ok) return false;
    *this = r;
    return true;
}

void TerrainSettingsRecord::Write(sys::os::BinaryWriter& writer) const {
    WriteI32s(writer, {m_Placement, m_Construction, m_Reserved8});
    writer.WriteZeros(kPointerSlotSize);
    WriteVec3(writer, m_Position);
    WriteVec3(writer, m_CursorPoint);
    writer.WriteF32(m_PreviewRotation);
    writer.WriteBytes(m_Reserved44.data(), m_Reserved44.size());
    WriteVec3(writer, m_Scale);
    WriteVec3(writer, m_BaseScale);
    // Eleven floats in the order Read takes them: 11 * 4 = 44 bytes, from offset 88 up to the
    // request bytes at 132.
    WriteF32s(writer, {m_Step, m_MinHeight, m_MaxHeight, m_GroundScale, m_HeightScale, m_GrassAngle, m_DirtAngle,
                       m_CliffAngle, m_HeightThresholds[0], m_HeightThresholds[1], m_SmoothTolerance});
    writer.WriteU8(m_Apply);
    writer.WriteU8(m_RefreshOnly);
    writer.WriteBytes(m_Padding.data(), m_Padding.size());
}

}  // namespace Zelta
