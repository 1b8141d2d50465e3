/*
 * Converts a mesh part to and from its fixed-size binary image, and deep-copies parts. WriteImage
 * lays the fields out in one fixed order, and ReadImage takes them back in that same order, so the
 * two must change together. The image holds counts for the part's lists but none of their records:
 * writing derives the counts from the lists, and reading skips them and leaves the lists alone.
 * ReadImage also uses WriteImage to supply the bytes that a shorter image lacks.
 */
#include "engine/project/MeshPart.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/project/RecordFields.h"

namespace Zelta {

using namespace RecordFields;

namespace {

constexpr std::size_t kSlot = 4;  // a count or a pointer slot the image holds but the lists decide

// Each level's counts and pointer slots, and the frame count with its pointer slot.
constexpr std::size_t kLevelSlots = 4 * kSlot;
// The terms follow the order of the writes in WriteImage, so running sums give byte offsets: 100 +
// 4 * 4 = 116, then + 200 + 4 + 4 = 324, then + 80 + 4 + 3 * 4 = 420, the numbers carried by the
// reserved members' names. The single byte at 800 is followed by 3 bytes of padding, which brings
// the next count to 804. The assertion checks only this sum, not the writes themselves, so a field
// added to the image needs a term here too.
static_assert(100 + 4 * 4 + 200 + kSlot + 4 + 80 + kSlot + 3 * 4 + 40 + kSlot + 4 + 236 + kSlot + 4 + 3 * 12 + 4 +
                  2 * 4 + kSlot + 4 + 24 + 2 * 4 + 1 + 3 + kSlot + 4 + kLevelSlots + 2 * MeshPart::kPathUnits +
                  2 * kSlot + 2 * kLevelSlots + 4 + 2 * 4 + 16 + 340 ==
              MeshPart::kImageSize);

std::int32_t Count(std::size_t n) { return static_cast<std::int32_t>(n); }

// Takes 16 bytes for each level, stored or not, so later fields keep their offsets. A level that
// fails IsStored is written with both counts 0, and the pointer slots are 0 in either case.
void WriteLevelSlots(sys::os::BinaryWriter& w, const MeshPart::Geometry& level) {
    const bool stored = level.IsStored();
    w.WriteI32(stored ? level.VertexCount() : 0);
    w.WriteU32(0);
    w.WriteI32(stored ? level.IndexCount() : 0);
    w.WriteU32(0);
}

}  // namespace

// A level counts as stored only if it has vertices and indices and no index points past the last
// vertex. With 3 vertices, indices 0, 1, 2 pass, while 0, 1, 3 fail because 3 < 3 is false. The
// empty test must come first, since max_element on an empty list returns end(), which may not be
// dereferenced.
bool MeshPart::Geometry::IsStored() const {
    if (vertices.empty() || indices.empty()) return false;
    return *std::max_element(indices.begin(), indices.end()) < vertices.size();
}

// The frame count comes from the caller, not from m_Keyframes, because the frames written for a
// part may belong to an animation object instead.
void MeshPart::WriteImage(sys::os::BinaryWriter& w, std::size_t frameCount) const {
    w.WriteBytes(m_Reserved0.data(), m_Reserved0.size());
    WriteF32s(w, {m_Weight, m_TerminalVelocity});
    WriteI32s(w, {m_CollisionFlags, m_ReceivesCollisions});
    w.WriteBytes(m_Reserved116.data(), m_Reserved116.size());
    WriteI32s(w, {Count(m_EmitterList.size()), m_SelectedEmitter});
    w.WriteBytes(m_Reserved324.data(), m_Reserved324.size());
    WriteI32s(w, {Count(m_ValueList.size()), m_SelectedValue, m_Value, m_BonesRig});
    w.WriteBytes(m_Reserved420.data(), m_Reserved420.size());
    WriteI32s(w, {Count(m_LightList.size()), m_SelectedLight});
    w.WriteBytes(m_Reserved468.data(), m_Reserved468.size());
    WriteI32s(w, {Count(m_AudioList.size()), m_SelectedAudio});
    WriteVec3(w, m_Rotation);
    WriteVec3(w, m_Scale);
    WriteVec3(w, m_Offset);
    w.WriteI32(m_Selected);
    WriteF32s(w, {m_Tiling[0], m_Tiling[1]});
    // Holds the place of the animation object's pointer; an address would mean nothing in a file.
    w.WriteU32(0);
    w.WriteI32(m_LinkMark);
    w.WriteBytes(m_Reserved768.data(), m_Reserved768.size());
    WriteI32s(w, {m_CollisionShape, m_Mass});
    w.WriteU8(m_Gravity);
    w.WriteBytes(m_Padding801.data(), m_Padding801.size());
    WriteI32s(w, {Count(m_JointList.size()), m_SelectedJoint});
    WriteLevelSlots(w, m_Levels[0]);
    w.WriteUtf16Field(m_FilePath, kPathUnits);
    w.WriteI32(Count(frameCount));
    w.WriteU32(0);
    // Level 0 sits before the path, while levels 1 and 2 follow the frame count and its pointer
    // slot.
    WriteLevelSlots(w, m_Levels[1]);
    WriteLevelSlots(w, m_Levels[2]);
    w.WriteBytes(m_Reserved1380.data(), m_Reserved1380.size());
    WriteI32s(w, {m_PartType, m_LinkId});
    WriteF32s(w, {m_Colour.x, m_Colour.y, m_Colour.z, m_Colour.w});
    w.WriteBytes(m_Settings1408.data(), m_Settings1408.size());
}

// Accepts exactly two sizes. A wrong size or too few remaining bytes returns false before anything
// is read or any field changes.
bool MeshPart::ReadImage(sys::os::BinaryReader& reader, std::size_t size) {
    if ((size != kImageSize && size != kImageSizeVersion1) || reader.Remaining() < size) return false;
    // A shorter image lies over the part's own: what it does not hold keeps its value.
    sys::os::BinaryWriter own;
    // Fills the buffer with the part's present values in full-image layout. The file's bytes then
    // replace the first `size` of them, and the tail decodes back to what the part already held.
    WriteImage(own);
    std::vector<std::uint8_t> bytes = own.Take();
    if (!reader.ReadBytes(bytes.data(), size)) return false;

    // A whole image is in hand, so no read below can fail part-way.
    sys::os::BinaryReader r(bytes);
    r.ReadBytes(m_Reserved0.data(), m_Reserved0.size());
    ReadF32s(r, {&m_Weight, &m_TerminalVelocity});
    ReadI32s(r, {&m_CollisionFlags, &m_ReceivesCollisions});
    r.ReadBytes(m_Reserved116.data(), m_Reserved116.size());
    // The stored count is passed over, here and at the other lists, so the part's list sizes
    // remain the only source of counts.
    r.Skip(kSlot);
    r.ReadI32(m_SelectedEmitter);
    r.ReadBytes(m_Reserved324.data(), m_Reserved324.size());
    r.Skip(kSlot);
    ReadI32s(r, {&m_SelectedValue, &m_Value, &m_BonesRig});
    r.ReadBytes(m_Reserved420.data(), m_Reserved420.size());
    r.Skip(kSlot);
    r.ReadI32(m_SelectedLight);
    r.ReadBytes(m_Reserved468.data(), m_Reserved468.size());
    r.Skip(kSlot);
    r.ReadI32(m_SelectedAudio);
    ReadVec3(r, m_Rotation);
    ReadVec3(r, m_Scale);
    ReadVec3(r, m_Offset);
    r.ReadI32(m_Selected);
    ReadF32s(r, {&m_Tiling[0], &m_Tiling[1]});
    r.Skip(kSlot);  // the animation object: never from a file
    r.ReadI32(m_LinkMark);
    r.ReadBytes(m_Reserved768.data(), m_Reserved768.size());
    ReadI32s(r, {&m_CollisionShape, &m_Mass});
    r.ReadU8(m_Gravity);
    r.ReadBytes(m_Padding801.data(), m_Padding801.size());
    r.Skip(kSlot);
    r.ReadI32(m_SelectedJoint);
    r.Skip(kLevelSlots);
    r.ReadUtf16Field(kPathUnits, m_FilePath);
    // Passes over 40 bytes: the frame count and its pointer slot (8), then the slots of levels 1
    // and 2 (2 * 16).
    r.Skip(2 * kSlot + 2 * kLevelSlots);
    r.ReadBytes(m_Reserved1380.data(), m_Reserved1380.size());
    ReadI32s(r, {&m_PartType, &m_LinkId});
    ReadF32s(r, {&m_Colour.x, &m_Colour.y, &m_Colour.z, &m_Colour.w});
    r.ReadBytes(m_Settings1408.data(), m_Settings1408.size());
    // AtEnd confirms that the reads consumed exactly what WriteImage produced.
    return r.Ok() && r.AtEnd();
}

namespace {

// Clones each record, so the two parts own separate objects. Null entries stay null, which keeps
// every position and therefore the meaning of the selected indices. The target is cleared first,
// so `to` and `from` must not be the same list.
template <class Record>
void CopyRecords(std::vector<std::unique_ptr<Record>>& to, const std::vector<std::unique_ptr<Record>>& from) {
    to.clear();
    to.reserve(from.size());
    for (const auto& record : from) to.push_back(record ? std::make_unique<Record>(*record) : nullptr);
}

}  // namespace

// Members are copied by hand because the lists of unique_ptr cannot be copied by default; a new
// member must be added here or copies will lack it. The self-assignment test protects the lists,
// which CopyRecords would otherwise empty before reading them.
MeshPart& MeshPart::operator=(const MeshPart& other) {
    if (this == &other) return *this;
    m_Reserved0 = other.m_Reserved0;
    m_Weight = other.m_Weight;
    m_TerminalVelocity = other.m_TerminalVelocity;
    m_CollisionFlags = other.m_CollisionFlags;
    m_ReceivesCollisions = other.m_ReceivesCollisions;
    m_Reserved116 = other.m_Reserved116;
    m_SelectedEmitter = other.m_SelectedEmitter;
    m_Reserved324 = other.m_Reserved324;
    m_SelectedValue = other.m_SelectedValue;
    m_Value = other.m_Value;
    m_BonesRig = other.m_BonesRig;
    m_Reserved420 = other.m_Reserved420;
    m_SelectedLight = other.m_SelectedLight;
    m_Reserved468 = other.m_Reserved468;
    m_SelectedAudio = other.m_SelectedAudio;
    m_Rotation = other.m_Rotation;
    m_Scale = other.m_Scale;
    m_Offset = other.m_Offset;
    m_Selected = other.m_Selected;
    m_Tiling = other.m_Tiling;
    // The animation object is not shared: the target ends up without one, even if it had one
    // before, and gets the source's own keyframes below.
    m_Animation = nullptr;
    m_LinkMark = other.m_LinkMark;
    m_Reserved768 = other.m_Reserved768;
    m_CollisionShape = other.m_CollisionShape;
    m_Mass = other.m_Mass;
    m_Gravity = other.m_Gravity;
    m_Padding801 = other.m_Padding801;
    m_SelectedJoint = other.m_SelectedJoint;
    m_FilePath = other.m_FilePath;
    m_Reserved1380 = other.m_Reserved1380;
    m_PartType = other.m_PartType;
    m_LinkId = other.m_LinkId;
    m_Colour = other.m_Colour;
    m_Settings1408 = other.m_Settings1408;
    m_AnimationEnd = other.m_AnimationEnd;
    m_CarNumber = other.m_CarNumber;
    m_Keyframes = other.m_Keyframes;
    CopyRecords(m_JointList, other.m_JointList);
    CopyRecords(m_EmitterList, other.m_EmitterList);
    m_ValueList = other.m_ValueList;
    CopyRecords(m_LightList, other.m_LightList);
    CopyRecords(m_AudioList, other.m_AudioList);
    m_Levels = other.m_Levels;
    return *this;
}

}  // namespace Zelta
