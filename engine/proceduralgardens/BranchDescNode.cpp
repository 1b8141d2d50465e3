/*
 * Converts one branch level between its fixed 432-byte stored image and the node in memory. Read
 * and Write walk the same fields in the same order, so a change to one needs the matching change
 * to the other and to the size sum checked at compile time. The links to children and leaf never
 * travel as pointers: the image holds a flag for each, which Write derives from the link and Read
 * hands back through Presence. Read fills a scratch node and assigns it only once the whole image
 * has been read.
 */
#include "engine/proceduralgardens/BranchDescNode.h"

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace Zelta {

// The stored image, field by field: name, 69 four-byte words, then the uninterpreted tail.
static_assert(2 * zeBranchDescNode::kNameUnits +
                  4 * (1 + 1 + 1 + 1 + 3 + 3 + 1 + 2 + 3 + 2 + 2 + 2 + 1 + 2 + 6 + 1 + 1 + 12 + 7 + 5 + 1 + 1 + 1 + 1 +
                       8) +
                  56 ==
              zeBranchDescNode::kStoredSize);

namespace {

bool ReadVec3(sys::os::BinaryReader& reader, Vec3& v) {
    return reader.ReadF32(v.x) && reader.ReadF32(v.y) && reader.ReadF32(v.z);
}

void WriteVec3(sys::os::BinaryWriter& writer, const Vec3& v) {
    writer.WriteF32(v.x);
    writer.WriteF32(v.y);
    writer.WriteF32(v.z);
}

}  // namespace

bool zeBranchDescNode::Read(sys::os::BinaryReader& reader, Presence& present) {
    // The whole image is checked for up front, so a short stream is turned down before a field is
    // read.
    if (reader.Remaining() < kStoredSize) return false;
    zeBranchDescNode n;
    // Read into locals to keep the stream in step: the self value is then dropped, the other three
    // become the flags.
    std::uint32_t selfSlot = 0, sideSlot = 0, continuationSlot = 0, leafSlot = 0;
    // The chain follows the stored order and stops at the first failed read; ok carries that
    // result on, so the loops below then read nothing more.
    bool ok = reader.ReadUtf16Field(kNameUnits, n.m_Name) && reader.ReadI32(n.m_Value100) && reader.ReadU32(selfSlot) &&
              reader.ReadF32(n.m_TrunkLength) && reader.ReadI32(n.m_Value112) && ReadVec3(reader, n.m_StartMax) &&
              ReadVec3(reader, n.m_StartMin) && reader.ReadF32(n.m_RadiusRatio) && reader.ReadI32(n.m_BranchesMin) &&
              reader.ReadI32(n.m_BranchesMax) && reader.ReadU32(sideSlot) && reader.ReadU32(continuationSlot) &&
              reader.ReadU32(leafSlot) && reader.ReadF32(n.m_TaperMax) && reader.ReadF32(n.m_TaperMin) &&
              reader.ReadF32(n.m_FirstSpawnMin) && reader.ReadF32(n.m_FirstSpawnMax) &&
              reader.ReadF32(n.m_SpacingMin) && reader.ReadF32(n.m_SpacingMax) &&
              reader.ReadI32(n.m_ShortenTowardsTip) && reader.ReadF32(n.m_LengthMin) && reader.ReadF32(n.m_LengthMax) &&
              ReadVec3(reader, n.m_Vector200) && ReadVec3(reader, n.m_Vector212) && reader.ReadI32(n.m_AdvancePhase) &&
              reader.ReadF32(n.m_PhaseStep);
    for (float& angle : n.m_AngleRanges) ok = ok && reader.ReadF32(angle);
    // The order of this list is the order in the image, offsets 280 to 304 in steps of four.
    for (std::int32_t* value : {&n.m_FrameMode, &n.m_RandomPhase, &n.m_HiddenSpawnIndex, &n.m_SegmentCount,
                                &n.m_UseParentFrame, &n.m_SideCount, &n.m_Taper})
        ok = ok && reader.ReadI32(*value);
    for (float* value : {&n.m_TexU0, &n.m_TexV0, &n.m_TexU1, &n.m_TexV1, &n.m_TexSpiral})
        ok = ok && reader.ReadF32(*value);
    ok = ok && reader.ReadI32(n.m_TextureRange) && reader.ReadI32(n.m_RandomTextureOffset) &&
         reader.ReadF32(n.m_TextureRepeatLength) && reader.ReadI32(n.m_PartialRing);
    for (float* value : {&n.m_RingStartAngle, &n.m_RingFraction, &n.m_LengthStep, &n.m_AngleStep, &n.m_SpawnAngleMin,
                         &n.m_SpawnAngleMax, &n.m_SwaySensitivity, &n.m_BendSensitivity})
        ok = ok && reader.ReadF32(*value);
    ok = ok && reader.ReadBytes(n.m_Bytes376.data(), n.m_Bytes376.size());
    if (!ok) return false;
    // The scratch node's links are null, so the current ones are copied in first; otherwise the
    // assignment would drop the children and the leaf.
    n.m_Self = m_Self;
    n.m_SideChild = m_SideChild;
    n.m_Continuation = m_Continuation;
    n.m_Leaf = m_Leaf;
    *this = n;
    present = {sideSlot != 0, continuationSlot != 0, leafSlot != 0};
    return true;
}

void zeBranchDescNode::Write(sys::os::BinaryWriter& writer) const {
    writer.WriteUtf16Field(m_Name, kNameUnits);
    writer.WriteI32(m_Value100);
    // These four bytes must be written even though Read ignores their value, or each later field
    // would land four bytes too early.
    writer.WriteU32(0);
    writer.WriteF32(m_TrunkLength);
    writer.WriteI32(m_Value112);
    WriteVec3(writer, m_StartMax);
    WriteVec3(writer, m_StartMin);
    writer.WriteF32(m_RadiusRatio);
    writer.WriteI32(m_BranchesMin);
    writer.WriteI32(m_BranchesMax);
    writer.WriteU32(m_SideChild ? 1 : 0);
    writer.WriteU32(m_Continuation ? 1 : 0);
    writer.WriteU32(m_Leaf ? 1 : 0);
    writer.WriteF32(m_TaperMax);
    writer.WriteF32(m_TaperMin);
    writer.WriteF32(m_FirstSpawnMin);
    writer.WriteF32(m_FirstSpawnMax);
    writer.WriteF32(m_SpacingMin);
    writer.WriteF32(m_SpacingMax);
    writer.WriteI32(m_ShortenTowardsTip);
    writer.WriteF32(m_LengthMin);
    writer.WriteF32(m_LengthMax);
    WriteVec3(writer, m_Vector200);
    WriteVec3(writer, m_Vector212);
    writer.WriteI32(m_AdvancePhase);
    writer.WriteF32(m_PhaseStep);
    for (float angle : m_AngleRanges) writer.WriteF32(angle);
    for (std::int32_t value :
         {m_FrameMode, m_RandomPhase, m_HiddenSpawnIndex, m_SegmentCount, m_UseParentFrame, m_SideCount, m_Taper})
        writer.WriteI32(value);
    for (float value : {m_TexU0, m_TexV0, m_TexU1, m_TexV1, m_TexSpiral}) writer.WriteF32(value);
    writer.WriteI32(m_TextureRange);
    writer.WriteI32(m_RandomTextureOffset);
    writer.WriteF32(m_TextureRepeatLength);
    writer.WriteI32(m_PartialRing);
    for (float value : {m_RingStartAngle, m_RingFraction, m_LengthStep, m_AngleStep, m_SpawnAngleMin, m_SpawnAngleMax,
                        m_SwaySensitivity, m_BendSensitivity})
        writer.WriteF32(value);
    // The name's 100 bytes, 69 × 4 = 276 bytes of words and these 56 add up to the 432 that Read
    // demands.
    writer.WriteBytes(m_Bytes376.data(), m_Bytes376.size());
}

}  // namespace Zelta
