/*
 * Converts a mesh description to and from its fixed 996-byte image, copies descriptions, and keeps
 * the list of instance objects that use one. WriteImage and ReadImage walk the same fields in the
 * same order, so a change to one needs the same change in the other and in the size sum. List
 * contents are not part of the image: it carries their counts, which reading skips because the
 * block around the image supplies the lists. The instance list works together with the place each
 * object stores about itself.
 */
#include "engine/project/MeshDesc.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/project/InstanceObjects.h"
#include "engine/project/RecordFields.h"

namespace Zelta {

using namespace RecordFields;

namespace {

constexpr std::size_t kSlot = 4;  // a count or a pointer slot the image holds but the lists decide

// Adds up the field sizes in image order, so partial sums give the offsets noted in the header:
// the two names take 200 bytes, two ints bring it to 208, the reserved bytes to 408. It guards the
// total alone; two fields of equal size swapped in WriteImage would still compile.
static_assert(2 * 2 * MeshDesc::kNameUnits + 2 * 4 + 200 + kSlot + 3 * 4 + kSlot + 2 * 4 + 4 * 4 + 4 +
                  MeshDesc::kMaxRenderPasses * kSlot + kSlot + 4 * 4 + 2 * 4 + 2 + 82 + kSlot + 3 * 4 +
                  MeshDesc::kVersion1Children * 4 + kSlot + 7 * 4 + 4 * 12 + 6 * 4 + 3 * 4 + 3 * 4 + 6 * 4 + 2 * 4 +
                  kSlot + 44 + 9 * 4 + kSlot + 9 * 4 + 2 * kSlot ==
              MeshDesc::kImageSize);

std::int32_t Count(std::size_t n) { return static_cast<std::int32_t>(n); }

}  // namespace

// Fields go out by ascending offset with no padding. `frameCount` stands apart from m_Keyframes
// because the caller may be writing frames taken from the animation object.
void MeshDesc::WriteImage(sys::os::BinaryWriter& w, std::size_t frameCount) const {
    w.WriteUtf16Field(m_Name, kNameUnits);
    w.WriteUtf16Field(m_MaterialName, kNameUnits);
    WriteI32s(w, {m_CastShadows, m_Kind});
    w.WriteBytes(m_Reserved208.data(), m_Reserved208.size());
    // The part count at 408 is the list's present size, so it cannot disagree with the list.
    WriteI32s(w, {Count(m_PartList.size()), m_SelectedPart, m_TreeDefinition, m_Copies});
    // The slot of m_Mesh at 424. A pointer has no meaning in a file, so zero is stored here, as in
    // the slots at 864, 948 and 992.
    w.WriteU32(0);
    WriteI32s(w, {m_S2, m_Upright});
    WriteF32s(w, {m_F[0], m_F[1], m_F[2], m_F[3], m_BillboardOffset});
    // The ten pass pointers at 456, forty bytes, are zero whatever the number of passes; the real
    // count follows at 496.
    w.WriteZeros(kMaxRenderPasses * kSlot);
    WriteI32s(w,
              {Count(m_RenderPasses.size()), m_S5, m_S1, m_S4, m_BillboardPartValue, m_Values516[0], m_Values516[1]});
    w.WriteI16(m_IncludeInObjectMap);
    w.WriteBytes(m_Reserved526.data(), m_Reserved526.size());
    WriteI32s(w, {Count(m_AIProcessList.size()), m_SelectedAIProcess, m_Id, m_SortObjects});
    for (std::int32_t child : m_Version1Children) w.WriteI32(child);
    WriteI32s(w, {Count(m_ChildList.size()), m_ParentIndex, m_WindEnabled, m_RealTimeWind, m_WindStream,
                  m_WindTurbulence, m_WindRandomize, m_Selected});
    for (const Vec3& v : {m_OrientationMin, m_OrientationMax, m_ScaleMin, m_ScaleMax}) WriteVec3(w, v);
    WriteI32s(w, {m_GridAligned, m_SectionsX, m_SectionsY, m_CopiesX, m_CopiesY, m_AutoInstancing,
                  m_AutoInstancingColour[0], m_AutoInstancingColour[1], m_AutoInstancingColour[2]});
    WriteF32s(w, {m_AutoMinHeight, m_AutoMaxHeight, m_AutoMaxAngle});
    WriteI32s(w, {m_ObjectMapTerrainMask, m_CastReflection, m_RenderRefraction, m_Usage, m_Hidden, m_Value852});
    WriteF32s(w, {m_TurbulenceMultiplier, m_BendMultiplier});
    w.WriteU32(0);
    w.WriteBytes(m_Reserved868.data(), m_Reserved868.size());
    for (const Vec3& v : m_Placement912) WriteVec3(w, v);
    // The m_Animation slot at 948 lies between the two placements, which is why they are written
    // by separate loops.
    w.WriteU32(0);
    for (const Vec3& v : m_Placement952) WriteVec3(w, v);
    // The frame count sits at 988, and the pointer slot at 992 closes the image.
    w.WriteI32(Count(frameCount));
    w.WriteU32(0);
}

// Takes just the two known sizes, and refuses a short input before any field is touched. The lists
// keep their contents; filling them is up to the caller.
bool MeshDesc::ReadImage(sys::os::BinaryReader& reader, std::size_t size) {
    if ((size != kImageSize && size != kImageSizeVersion1) || reader.Remaining() < size) return false;
    // A shorter image lies over the description's own: what it does not hold keeps its value.
    sys::os::BinaryWriter own;
    // With 912 bytes read over the own image, bytes 912 to 995 remain as just written, so
    // m_Placement912 and m_Placement952 come back with the values they had. One decoding path then
    // serves both sizes.
    WriteImage(own);
    std::vector<std::uint8_t> bytes = own.Take();
    if (!reader.ReadBytes(bytes.data(), size)) return false;

    // A whole image is in hand, so no read below can fail part-way. Counts and pointer slots are
    // skipped: the lists come from the block, and a stored pointer means nothing here.
    sys::os::BinaryReader r(bytes);
    r.ReadUtf16Field(kNameUnits, m_Name);
    r.ReadUtf16Field(kNameUnits, m_MaterialName);
    ReadI32s(r, {&m_CastShadows, &m_Kind});
    r.ReadBytes(m_Reserved208.data(), m_Reserved208.size());
    // The part count at 408; taking it from here could contradict m_PartList.
    r.Skip(kSlot);
    ReadI32s(r, {&m_SelectedPart, &m_TreeDefinition, &m_Copies});
    r.Skip(kSlot);
    ReadI32s(r, {&m_S2, &m_Upright});
    ReadF32s(r, {&m_F[0], &m_F[1], &m_F[2], &m_F[3], &m_BillboardOffset});
    // Ten pass pointers and the pass count, 44 bytes from 456 to 499, in one step.
    r.Skip(kMaxRenderPasses * kSlot + kSlot);
    ReadI32s(r, {&m_S5, &m_S1, &m_S4, &m_BillboardPartValue, &m_Values516[0], &m_Values516[1]});
    r.ReadI16(m_IncludeInObjectMap);
    r.ReadBytes(m_Reserved526.data(), m_Reserved526.size());
    r.Skip(kSlot);
    ReadI32s(r, {&m_SelectedAIProcess, &m_Id, &m_SortObjects});
    for (std::int32_t& child : m_Version1Children) r.ReadI32(child);
    r.Skip(kSlot);
    ReadI32s(r, {&m_ParentIndex, &m_WindEnabled, &m_RealTimeWind, &m_WindStream, &m_WindTurbulence, &m_WindRandomize,
                 &m_Selected});
    for (Vec3* v : {&m_OrientationMin, &m_OrientationMax, &m_ScaleMin, &m_ScaleMax}) ReadVec3(r, *v);
    ReadI32s(r, {&m_GridAligned, &m_SectionsX, &m_SectionsY, &m_CopiesX, &m_CopiesY, &m_AutoInstancing,
                 &m_AutoInstancingColour[0], &m_AutoInstancingColour[1], &m_AutoInstancingColour[2]});
    ReadF32s(r, {&m_AutoMinHeight, &m_AutoMaxHeight, &m_AutoMaxAngle});
    ReadI32s(r, {&m_ObjectMapTerrainMask, &m_CastReflection, &m_RenderRefraction, &m_Usage, &m_Hidden, &m_Value852});
    ReadF32s(r, {&m_TurbulenceMultiplier, &m_BendMultiplier});
    r.Skip(kSlot);
    r.ReadBytes(m_Reserved868.data(), m_Reserved868.size());
    for (Vec3& v : m_Placement912) ReadVec3(r, v);
    r.Skip(kSlot);
    for (Vec3& v : m_Placement952) ReadVec3(r, v);
    r.Skip(2 * kSlot);
    // AtEnd confirms that the reads and skips above consumed exactly the 996 bytes. The fields are
    // already assigned by this point.
    return r.Ok() && r.AtEnd();
}

// Written out by hand because the unique_ptr lists cannot be copied by default. A field added to
// the struct has to be added here too, or copies silently keep their old value.
MeshDesc& MeshDesc::operator=(const MeshDesc& other) {
    // Needed because the lists are cleared before they are refilled: assigning a description to
    // itself would otherwise empty its passes and parts.
    if (this == &other) return *this;
    m_Name = other.m_Name;
    m_MaterialName = other.m_MaterialName;
    m_CastShadows = other.m_CastShadows;
    m_Kind = other.m_Kind;
    m_Reserved208 = other.m_Reserved208;
    m_SelectedPart = other.m_SelectedPart;
    m_TreeDefinition = other.m_TreeDefinition;
    m_Copies = other.m_Copies;
    m_Mesh = other.m_Mesh;
    m_S2 = other.m_S2;
    m_Upright = other.m_Upright;
    m_F = other.m_F;
    m_BillboardOffset = other.m_BillboardOffset;
    m_S5 = other.m_S5;
    m_S1 = other.m_S1;
    m_S4 = other.m_S4;
    m_BillboardPartValue = other.m_BillboardPartValue;
    m_Values516 = other.m_Values516;
    m_IncludeInObjectMap = other.m_IncludeInObjectMap;
    m_Reserved526 = other.m_Reserved526;
    m_SelectedAIProcess = other.m_SelectedAIProcess;
    m_Id = other.m_Id;
    m_SortObjects = other.m_SortObjects;
    m_Version1Children = other.m_Version1Children;
    m_ParentIndex = other.m_ParentIndex;
    m_WindEnabled = other.m_WindEnabled;
    m_RealTimeWind = other.m_RealTimeWind;
    m_WindStream = other.m_WindStream;
    m_WindTurbulence = other.m_WindTurbulence;
    m_WindRandomize = other.m_WindRandomize;
    m_Selected = other.m_Selected;
    m_OrientationMin = other.m_OrientationMin;
    m_OrientationMax = other.m_OrientationMax;
    m_ScaleMin = other.m_ScaleMin;
    m_ScaleMax = other.m_ScaleMax;
    m_GridAligned = other.m_GridAligned;
    m_SectionsX = other.m_SectionsX;
    m_SectionsY = other.m_SectionsY;
    m_CopiesX = other.m_CopiesX;
    m_CopiesY = other.m_CopiesY;
    m_AutoInstancing = other.m_AutoInstancing;
    m_AutoInstancingColour = other.m_AutoInstancingColour;
    m_AutoMinHeight = other.m_AutoMinHeight;
    m_AutoMaxHeight = other.m_AutoMaxHeight;
    m_AutoMaxAngle = other.m_AutoMaxAngle;
    m_ObjectMapTerrainMask = other.m_ObjectMapTerrainMask;
    m_CastReflection = other.m_CastReflection;
    m_RenderRefraction = other.m_RenderRefraction;
    m_Usage = other.m_Usage;
    m_Hidden = other.m_Hidden;
    m_Value852 = other.m_Value852;
    m_TurbulenceMultiplier = other.m_TurbulenceMultiplier;
    m_BendMultiplier = other.m_BendMultiplier;
    m_Scene = other.m_Scene;
    m_Reserved868 = other.m_Reserved868;
    m_Placement912 = other.m_Placement912;
    m_Animation = nullptr;
    m_Placement952 = other.m_Placement952;
    m_AnimationEnd = other.m_AnimationEnd;
    m_CurrentPass = other.m_CurrentPass;
    // The old passes are destroyed here, so pointers or references to them end with the
    // assignment. A null entry stays null, which keeps the positions equal to the source's.
    m_RenderPasses.clear();
    for (const auto& pass : other.m_RenderPasses)
        m_RenderPasses.push_back(pass ? std::make_unique<MaterialDescriptionRecord>(*pass) : nullptr);
    m_Keyframes = other.m_Keyframes;
    m_ChildList = other.m_ChildList;
    m_PartList.clear();
    for (const auto& part : other.m_PartList) m_PartList.push_back(part ? std::make_unique<MeshPart>(*part) : nullptr);
    m_AIProcessList = other.m_AIProcessList;
    // The objects dropped here keep their old m_DescPlace, which is why the two methods below
    // check a place before they rely on it.
    m_InstanceObjects.clear();
    m_SourceFile = other.m_SourceFile;
    m_BonesId = other.m_BonesId;
    m_PlaceFlag = other.m_PlaceFlag;
    return *this;
}

// An object remembers one place, so it can be tracked in one description's list at a time. The
// place counts as valid only if this list really holds the object there; a number left from
// another list may be in range by chance.
void MeshDesc::AddInstanceObjects(zeInstanceObjects* objects) {
    if (!objects) return;
    const std::size_t place = objects->m_DescPlace;
    if (place < m_InstanceObjects.size() && m_InstanceObjects[place] == objects) return;
    objects->m_DescPlace = m_InstanceObjects.size();
    m_InstanceObjects.push_back(objects);
}

// Fills the gap with the last entry. Removing b from {a, b, c, d} gives {a, d, c}, and d now
// records place 1.
void MeshDesc::RemoveInstanceObjects(zeInstanceObjects* objects) {
    if (!objects || objects->m_DescPlace == zeInstanceObjects::kUnlisted) return;
    std::size_t place = objects->m_DescPlace;
    // Its place in a list cleared or copied since is not one here: looked for.
    if (place >= m_InstanceObjects.size() || m_InstanceObjects[place] != objects)
        place = static_cast<std::size_t>(std::find(m_InstanceObjects.begin(), m_InstanceObjects.end(), objects) -
                                         m_InstanceObjects.begin());
    // The search came to the end: the object belongs to no place in this list, and its own record
    // is left as it is.
    if (place == m_InstanceObjects.size()) return;
    if (place + 1 != m_InstanceObjects.size()) {
        m_InstanceObjects[place] = m_InstanceObjects.back();
        // The moved object has to learn its new place, or its own removal would fall back to the
        // linear search.
        m_InstanceObjects[place]->m_DescPlace = place;
    }
    m_InstanceObjects.pop_back();
    objects->m_DescPlace = zeInstanceObjects::kUnlisted;
}

}  // namespace Zelta
