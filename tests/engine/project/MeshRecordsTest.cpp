// The stored images of the mesh-description records: every named field at its offset, pointer
// slots that never become pointers, counts that the lists decide, and the records' defaults.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/project/AudioAttachment.h"
#include "engine/project/EmitterAttachment.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/PhysicsJoint.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneTexture.h"
#include "tests/engine/project/ImageFixture.h"

namespace Zelta {
namespace {

using testing::Hex;
using testing::ImageOf;
using testing::Place;
using testing::Utf16;

// The bytes of 0xDEADBEEF in little-endian order. A nonzero pattern shows up in two ways: a read
// that took the slot as a pointer would leave a member that is not null, and a write that echoed
// the slot would differ from the zeros the tests expect there.
const char* const kGarbagePointer = "ef be ad de";

// The image with the given spans set to zero: what a write gives back for slots it owns.
std::vector<std::uint8_t> Zeroed(std::vector<std::uint8_t> image,
                                 const std::vector<std::pair<std::size_t, std::size_t>>& spans) {
    // Each span is an offset and a length, not an offset and an end, so {156, 4} clears bytes 156
    // to 159. The image comes in by value, which leaves the caller's copy as it was for later
    // comparisons, and at() throws if a span runs past the end.
    for (const auto& [offset, size] : spans)
        for (std::size_t i = 0; i < size; ++i) image.at(offset + i) = 0;
    return image;
}

// Works for records whose method is called Write. SceneItem, MeshDesc and MeshPart store
// themselves through WriteImage, so their tests set up a writer of their own.
template <typename Record>
std::vector<std::uint8_t> Written(const Record& record) {
    sys::os::BinaryWriter writer;
    record.Write(writer);
    return writer.Take();
}

TEST(MeshRecordsTest, AMaterialRecordAndARenderPassShareOneLayout) {
    // These defaults matter further down as well: the short pass at the end of the test is judged
    // by a field that still holds its default.
    const MaterialDescriptionRecord fresh;
    EXPECT_TRUE(fresh.m_Name.empty());
    EXPECT_EQ(fresh.m_TextureCount, 2);
    EXPECT_EQ(fresh.m_Textures, (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(fresh.m_PresetIndex, 2);
    EXPECT_EQ(fresh.GetPassValues(), (std::array<std::int32_t, 5>{0, 5, 6, 0, 0}));
    for (const Vec4& c : fresh.m_Colours) EXPECT_EQ(c, (Vec4{1, 1, 1, 1}));

    // Numbers are stored little-endian and floats as their IEEE bits, so 00 00 80 3e is
    // 0x3e800000, or 0.25. The three colours start at 160 and take 16 bytes each, which puts the w
    // of the second at 176 + 12 = 188 and that of the third at 192 + 12 = 204. The reserved bytes
    // follow from 208 to 287.
    std::vector<std::uint8_t> image(MaterialDescriptionRecord::kStoredSize, 0);
    Place(image, {{0, Utf16("Rock")},
                  {100, Hex("0b 00 00 00")},
                  {104, Hex("ff ff ff ff")},
                  {108, Hex("05 00 00 00")},
                  {112, Hex("03 00 00 00")},
                  {116, Hex("02 00 00 00 07 00 00 00 ff ff ff ff ff ff ff ff")},
                  {132, Hex("01 00 00 00 05 00 00 00 06 00 00 00 01 00 00 00 40 00 00 00")},
                  {152, Hex("03 00 00 00")},
                  {156, Hex(kGarbagePointer)},
                  {160, Hex("00 00 80 3e")},
                  {188, Hex("00 00 00 3f")},
                  {204, Hex("00 00 00 40")},
                  {208, Hex("11")},
                  {287, Hex("09")}});
    sys::os::BinaryReader reader(image);
    MaterialDescriptionRecord m;
    ASSERT_TRUE(m.Read(reader));
    // Proves that the read consumed exactly the stored size; a field read too wide or too narrow
    // would shift those after it.
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(m.m_Name, L"Rock");
    EXPECT_EQ(m.m_Kind, 11);
    EXPECT_EQ(m.m_ShaderValue2, -1);
    EXPECT_EQ(m.m_TextureCount, 3);
    EXPECT_EQ(m.m_Textures, (std::array<std::int32_t, 4>{2, 7, -1, -1}));
    EXPECT_EQ(m.GetPassValues(), (std::array<std::int32_t, 5>{1, 5, 6, 1, 64}));
    EXPECT_EQ(m.m_PresetIndex, 3);
    EXPECT_EQ(m.m_Material, nullptr);
    EXPECT_EQ(m.m_Colours[0].x, 0.25f);
    EXPECT_EQ(m.m_Colours[1].w, 0.5f);
    EXPECT_EQ(m.m_Colours[2].w, 2.0f);
    EXPECT_EQ(m.m_Reserved[79], 9);
    // Comparing the whole image also covers bytes that no named check looks at, such as the 5 at
    // offset 108. The pointer slot at 156 is the one place where the output may differ from the
    // input.
    EXPECT_EQ(Written(m), Zeroed(image, {{156, 4}}));

    // A render pass is the record from byte 100: 184 bytes, 136 in version-1 files.
    struct Case {
        std::size_t size;
        std::uint8_t reserved0, reserved79;  // the first reserved byte a pass holds, the record's last
    } cases[] = {{MaterialDescriptionRecord::kPassSize, 0x11, 0},
                 {MaterialDescriptionRecord::kPassSizeVersion1, 0x11, 0}};
    // Both sizes read from the same image, so a shorter pass simply stops earlier among the
    // reserved bytes. The first of them is at 208 - 100 = 108 within the pass and fits in 136 as
    // well as 184. The last is at 187, beyond both, so the 9 stored there is not reached and the
    // member stays 0.
    for (const Case& c : cases) {
        sys::os::BinaryReader passReader(image.data() + 100, c.size);
        MaterialDescriptionRecord pass;
        // The name fills bytes 0 to 99 of the full record and is no part of a pass. Setting it
        // beforehand shows that ReadPass leaves it alone instead of clearing it.
        pass.m_Name = L"kept";
        ASSERT_TRUE(pass.ReadPass(passReader, c.size)) << c.size;
        EXPECT_TRUE(passReader.AtEnd()) << c.size;
        EXPECT_EQ(pass.m_Name, L"kept") << c.size;
        EXPECT_EQ(pass.m_Kind, 11) << c.size;
        EXPECT_EQ(pass.GetPassValues(), m.GetPassValues()) << c.size;
        EXPECT_EQ(pass.m_Colours[2].w, 2.0f) << c.size;
        EXPECT_EQ(pass.m_Reserved[0], c.reserved0) << c.size;
        EXPECT_EQ(pass.m_Reserved[79], c.reserved79) << c.size;
        sys::os::BinaryWriter passWriter;
        pass.WritePass(passWriter, c.size);
        // Offsets in this copy count from the start of the pass, so the pointer slot at 156 in the
        // record becomes 156 - 100 = 56 here.
        const std::vector<std::uint8_t> stored(image.begin() + 100, image.begin() + 100 + static_cast<long>(c.size));
        EXPECT_EQ(passWriter.Bytes(), Zeroed(stored, {{56, 4}})) << c.size;
    }
    // Too short a pass leaves the record as it was.
    sys::os::BinaryReader shortPass(image.data() + 100, MaterialDescriptionRecord::kPassSize - 1);
    // The image holds kind 11 and a fresh record has 10, so a 10 after the failed read shows that
    // nothing was stored before the length was found too small.
    MaterialDescriptionRecord untouched;
    EXPECT_FALSE(untouched.ReadPass(shortPass));
    EXPECT_EQ(untouched.m_Kind, 10);
}

TEST(MeshRecordsTest, TheWholeStoredRecordsKeepEveryByteButTheirPointerSlots) {
    // One row for each record type: the bytes to place in an otherwise zero image, and the spans
    // that a write must return as zeros. An empty span list means that every byte has to come
    // back.
    struct Case {
        const char* what;
        std::size_t size;
        std::vector<testing::Poke> pokes;
        std::vector<std::pair<std::size_t, std::size_t>> pointerSlots;
    };
    const Case cases[] = {
        {"texture",
         SceneTexture::kStoredSize,
         {{0, Utf16("textures\\leaf.dds")},
          {512, Hex("00 00 80 3f 00 00 00 40")},
          {520, Hex("01 00 00 00")},
          {524, Hex(kGarbagePointer)},
          {528, Hex("80 00 00 00 40 00 00 00 01 00 00 00")},
          {619, Hex("05")}},
         {{524, 4}}},
        {"emitter",
         EmitterAttachment::kStoredSize,
         {{0, Utf16("Sparks")}, {108, Hex("04 00 00 00")}, {128, Hex("02 00 00 00")}, {211, Hex("05")}},
         {}},
        {"audio",
         AudioAttachment::kStoredSize,
         {{0, Utf16("Bell")},
          {100, Hex("03 00 00 00")},
          {104, Hex("00 00 80 3f")},
          {136, Hex("01 00 00 00")},
          {227, Hex("05")}},
         {}},
        {"joint",
         PhysicsJoint::kStoredSize,
         {{0, Utf16("Hinge")},
          {104, Hex("02 00 00 00")},
          {116, Hex("00 00 40 40")},
          {140, Hex("01 00 00 00")},
          {259, Hex("05")}},
         {}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> image(c.size, 0);
        Place(image, c.pokes);
        sys::os::BinaryReader reader(image);
        std::vector<std::uint8_t> back;
        const std::string what = c.what;
        // The row's name selects the type to read, and the last branch takes whatever is left. A
        // new row therefore needs its own branch before that one, or its bytes will be read as a
        // PhysicsJoint.
        if (what == "texture") {
            SceneTexture t;
            int handle = 0;
            // Set before the read, because a null preview could not show the difference between a
            // read that leaves the member alone and one that resets it.
            t.m_Preview = &handle;
            ASSERT_TRUE(t.Read(reader));
            EXPECT_EQ(t.m_Path, L"textures\\leaf.dds");
            EXPECT_EQ(t.m_ScaleV, 2.0f);
            EXPECT_EQ(t.m_Animated, 1);
            EXPECT_EQ(t.m_Preview, &handle);  // its own handle, never the stored slot
            EXPECT_EQ(t.m_Width, 128);
            EXPECT_EQ(t.m_Custom, 1);
            back = Written(t);
        } else if (what == "emitter") {
            EmitterAttachment e;
            ASSERT_TRUE(e.Read(reader));
            EXPECT_EQ(e.m_Name, L"Sparks");
            EXPECT_EQ(e.m_EmitterDescription, 4);
            EXPECT_EQ(e.m_StartMode, 2);
            back = Written(e);
        } else if (what == "audio") {
            AudioAttachment a;
            ASSERT_TRUE(a.Read(reader));
            EXPECT_EQ(a.m_Sound, 3);
            EXPECT_EQ(a.m_Offset.x, 1.0f);
            EXPECT_EQ(a.m_PlayOnEvent, 1);
            back = Written(a);
        } else {
            PhysicsJoint j;
            ASSERT_TRUE(j.Read(reader));
            EXPECT_EQ(j.m_TargetDescription, 2);
            EXPECT_EQ(j.m_Position.x, 3.0f);
            EXPECT_EQ(j.m_Motor, 1);
            back = Written(j);
        }
        // The ASSERT in each branch ends the whole test at a failed read, so later rows are not
        // run. These checks are EXPECTs and let the loop go on, which is why they carry the row's
        // name.
        EXPECT_TRUE(reader.AtEnd()) << c.what;
        EXPECT_EQ(back, Zeroed(image, c.pointerSlots)) << c.what;
    }
}

TEST(MeshRecordsTest, NewAttachmentsHaveTheirCreatorsValues) {
    // No image is read here, so the values come from construction alone.
    const EmitterAttachment emitter;
    EXPECT_EQ(emitter.m_CollisionFilter, -1);
    EXPECT_EQ(emitter.m_EmitterDescription, -1);
    EXPECT_EQ(emitter.m_OneShot, 0);
    EXPECT_EQ(emitter.m_InputTrigger, -1);
    EXPECT_EQ(emitter.m_StartMode, 1);
    const AudioAttachment audio;
    EXPECT_EQ(audio.m_Sound, -1);
    EXPECT_EQ(audio.m_MinDistance, 10.0f);
    EXPECT_EQ(audio.m_MaxDistance, 100.0f);
    EXPECT_EQ(audio.m_AiProcess, -1);
    const PhysicsJoint joint;
    EXPECT_EQ(joint.m_TargetItem, -1);
    EXPECT_EQ(joint.m_Axis, (Vec3{0, 0, 1}));
    EXPECT_EQ(joint.m_MotorValues[6], -100.0f);
    EXPECT_EQ(joint.m_MotorValues[7], 100.0f);
}

TEST(MeshRecordsTest, ASceneItemImageKeepsTheItemsOwnEngineObjects) {
    std::vector<std::uint8_t> image(SceneItem::kImageSize, 0);
    Place(image, {{0, Hex("07 00 00 00")},
                  {4, Hex("00 00 80 3f 00 00 00 40 00 00 40 40")},
                  {16, Hex("00 00 00 3f")},
                  {28, Hex("00 00 80 40")},
                  {40, Hex("04 00 00 00")},
                  {44, Hex(kGarbagePointer)},
                  {48, Hex("01 00 00 00")},
                  {52, Utf16("Rock #2")},
                  {152, Hex("05 00 00 00 00 00 00 00 ff ff ff ff 01")},
                  {244, Hex("02 00 00 00")},
                  {323, Hex("05")}});
    SceneItem item;
    // The address is noted before the read so that the check below can tell that the item kept the
    // same object, and did not replace it or take the garbage from offset 44.
    zeInstanceObjects* own = item.m_Objects.get();
    sys::os::BinaryReader reader(image);
    ASSERT_TRUE(item.ReadImage(reader));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(item.m_MeshDescId, 7);
    EXPECT_EQ(item.m_Position, (Vec3{1, 2, 3}));
    EXPECT_EQ(item.m_Scale.x, 0.5f);
    EXPECT_EQ(item.m_Rotation.x, 4.0f);
    EXPECT_EQ(item.m_Kind, SceneItem::kAttachedToNode);
    EXPECT_EQ(item.m_Objects.get(), own);
    EXPECT_EQ(item.Selected(), 1);
    EXPECT_EQ(item.m_Name, L"Rock #2");
    EXPECT_EQ(item.m_MeshDescIndex, 5);
    EXPECT_EQ(item.m_LinkId, -1);
    // A single byte at 152 + 12 = 164, after three 32-bit values: 5 at 152, 0 at 156 and -1 at
    // 160.
    EXPECT_EQ(item.m_Bolted, 1);
    EXPECT_EQ(item.m_Value244, 2);
    sys::os::BinaryWriter writer;
    item.WriteImage(writer);
    // The item still holds its own objects at this point, yet the slot at 44 must be written as
    // zero: a live address does not go into the image.
    EXPECT_EQ(writer.Bytes(), Zeroed(image, {{44, 4}}));

    // One byte short is enough for the read to fail. The id is the very first field, 7 in the
    // image, so finding 0 shows that the length is settled before any field is stored.
    sys::os::BinaryReader shortReader(image.data(), SceneItem::kImageSize - 1);
    SceneItem untouched;
    EXPECT_FALSE(untouched.ReadImage(shortReader));
    EXPECT_EQ(untouched.m_MeshDescId, 0);
}

TEST(MeshRecordsTest, AMeshDescriptionImageHasItsFieldsAtTheirOffsets) {
    const MeshDesc fresh;
    // The defaults a new description has, the mesh data's settings among them.
    EXPECT_EQ(fresh.m_CastShadows, 1);
    EXPECT_EQ(fresh.m_Kind, MeshDesc::kStaticMesh);
    EXPECT_EQ(fresh.m_TreeDefinition, -1);
    EXPECT_EQ(fresh.m_S2, 5);
    EXPECT_EQ(fresh.m_S1, 2);
    EXPECT_EQ(fresh.m_F, (std::array<float, 4>{1, 1, 0, 0}));
    EXPECT_EQ(fresh.m_BillboardOffset, 1.0f);
    EXPECT_EQ(fresh.m_SectionsX, 4);
    EXPECT_EQ(fresh.m_CopiesY, 13);
    EXPECT_EQ(fresh.m_AutoInstancingColour, (std::array<std::int32_t, 3>{255, 0, 0}));
    EXPECT_EQ(fresh.m_AutoMaxHeight, 255.0f);
    EXPECT_EQ(fresh.m_Value852, -1);
    EXPECT_EQ(fresh.m_Placement952[1], (Vec3{1, 1, 1}));

    // A name of fifty characters without its terminator is cut at the field's end.
    const std::string fifty(MeshDesc::kNameUnits, 'A');
    const std::vector<testing::Poke> pokes = {
        {0, Utf16(fifty)},
        {100, Utf16("Bark")},
        {200, Hex("00 00 00 00 03 00 00 00")},
        {300, Hex("21")},
        {408, Hex("09 00 00 00 01 00 00 00 02 00 00 00 0c 00 00 00")},
        {424, Hex(kGarbagePointer)},
        {428, Hex("06 00 00 00 01 00 00 00 00 00 80 3e")},
        {452, Hex("00 00 00 40")},
        {456, Hex(kGarbagePointer)},
        {492, Hex(kGarbagePointer)},
        {496, Hex("03 00 00 00 0b 00 00 00 0c 00 00 00 0d 00 00 00 0e 00 00 00")},
        {524, Hex("01 00")},
        {608, Hex("02 00 00 00 ff ff ff ff 63 00 00 00")},
        {624, Hex("03 00 00 00 05 00 00 00")},
        {704, Hex("02 00 00 00 04 00 00 00")},
        {732, Hex("00 00 00 00")},
        {760, Hex("00 00 00 3f")},
        {784, Hex("01 00 00 00 02 00 00 00 03 00 00 00")},
        {804, Hex("01 00 00 00 00 00 00 00 ff 00 00 00")},
        {836, Hex("01 00 00 00 01 00 00 00")},
        {848, Hex("01 00 00 00")},
        {864, Hex(kGarbagePointer)},
        {912, Hex("00 00 80 3f")},
        {948, Hex(kGarbagePointer)},
        {976, Hex("00 00 40 40")},
        {988, Hex("05 00 00 00")},
        {992, Hex(kGarbagePointer)},
    };
    // The lambda is needed because a description is written by WriteImage. The pokes are laid over
    // the image of a fresh description, so the bytes they don't touch hold its defaults.
    const std::vector<std::uint8_t> image = ImageOf(
        fresh, [](const MeshDesc& d, sys::os::BinaryWriter& w) { d.WriteImage(w); }, pokes);
    ASSERT_EQ(image.size(), MeshDesc::kImageSize);
    MeshDesc d;
    sys::os::BinaryReader reader(image);
    ASSERT_TRUE(d.ReadImage(reader));
    EXPECT_TRUE(reader.AtEnd());
    // All fifty characters survive the read. The write has to fit a terminator into the same 100
    // bytes, so only 49 go back out, as the expected image below allows for.
    EXPECT_EQ(d.m_Name, std::wstring(MeshDesc::kNameUnits, L'A'));
    EXPECT_EQ(d.m_MaterialName, L"Bark");
    EXPECT_EQ(d.m_CastShadows, 0);
    EXPECT_EQ(d.m_Kind, MeshDesc::kBillboard);
    // The array starts at 208, so element 92 is byte 300, where 21 was placed.
    EXPECT_EQ(d.m_Reserved208[92], 0x21);
    EXPECT_EQ(d.m_SelectedPart, 1);
    EXPECT_EQ(d.m_TreeDefinition, 2);
    EXPECT_EQ(d.m_Copies, 12);
    EXPECT_EQ(d.m_S2, 6);
    EXPECT_EQ(d.m_Upright, 1);
    EXPECT_EQ(d.m_F[0], 0.25f);
    EXPECT_EQ(d.m_BillboardOffset, 2.0f);
    EXPECT_EQ(d.m_S5, 11);
    EXPECT_EQ(d.m_S1, 12);
    EXPECT_EQ(d.m_S4, 13);
    EXPECT_EQ(d.m_BillboardPartValue, 14);
    EXPECT_EQ(d.m_IncludeInObjectMap, 1);
    EXPECT_EQ(d.m_SelectedAIProcess, -1);
    EXPECT_EQ(d.m_Id, 99);
    EXPECT_EQ(d.m_Version1Children[1], 5);
    EXPECT_EQ(d.m_ParentIndex, 4);
    EXPECT_EQ(d.m_Selected, 0);
    EXPECT_EQ(d.m_ScaleMin.x, 0.5f);
    EXPECT_EQ(d.m_GridAligned, 1);
    EXPECT_EQ(d.m_SectionsY, 3);
    EXPECT_EQ(d.m_AutoInstancing, 1);
    EXPECT_EQ(d.m_AutoInstancingColour, (std::array<std::int32_t, 3>{0, 255, 0}));
    EXPECT_EQ(d.m_CastReflection, 1);
    EXPECT_EQ(d.m_RenderRefraction, 1);
    EXPECT_EQ(d.m_Hidden, 1);
    EXPECT_EQ(d.m_Placement912[0].x, 1.0f);
    // Each placement vector takes 12 bytes, so the third of the group at 952 starts at 952 + 2 *
    // 12 = 976.
    EXPECT_EQ(d.m_Placement952[2].x, 3.0f);
    // Pointer slots never become pointers; counts are the lists', which an image alone leaves empty.
    EXPECT_EQ(d.m_Mesh, nullptr);
    EXPECT_EQ(d.m_Scene, nullptr);
    EXPECT_EQ(d.m_Animation, nullptr);
    EXPECT_TRUE(d.m_PartList.empty());
    EXPECT_TRUE(d.m_RenderPasses.empty());
    EXPECT_TRUE(d.m_ChildList.empty());
    EXPECT_TRUE(d.m_Keyframes.empty());

    sys::os::BinaryWriter writer;
    d.WriteImage(writer);
    // Besides the garbage pointers, stored numbers such as the 9 at 408 come back as 0, because
    // the lists are empty. The span at 456 covers 44 bytes, up to 499, and so includes the 3 at
    // 496 but not the 11 at 500, which is m_S5 and must survive.
    std::vector<std::uint8_t> expected =
        Zeroed(image, {{408, 4}, {424, 4}, {456, 44}, {608, 4}, {704, 4}, {864, 4}, {948, 4}, {988, 8}});
    Place(expected, {{98, Hex("00 00")}});  // the name keeps its terminator
    EXPECT_EQ(writer.Bytes(), expected);

    // A version-1 image lies over the description's own: what follows byte 912 keeps its value.
    MeshDesc v1;
    // A value that is neither the default nor in the image, so the last check can tell an
    // untouched field from one that was reset or read.
    v1.m_Placement952[0] = {7, 7, 7};
    sys::os::BinaryReader shortImage(image.data(), MeshDesc::kImageSizeVersion1);
    ASSERT_TRUE(v1.ReadImage(shortImage, MeshDesc::kImageSizeVersion1));
    EXPECT_EQ(v1.m_Hidden, 1);
    // The full image has 1.0 at byte 912, so a 0 here shows that the short read stopped before it.
    EXPECT_EQ(v1.m_Placement912[0].x, 0.0f);
    EXPECT_EQ(v1.m_Placement952[0], (Vec3{7, 7, 7}));
}

TEST(MeshRecordsTest, AMeshPartImageHasItsFieldsAtTheirOffsets) {
    const MeshPart fresh;
    EXPECT_EQ(fresh.m_Weight, 100.0f);
    EXPECT_EQ(fresh.m_CollisionFlags, 1);
    EXPECT_EQ(fresh.m_SelectedEmitter, -1);
    EXPECT_EQ(fresh.m_BonesRig, -1);
    EXPECT_EQ(fresh.m_Scale, (Vec3{1, 1, 1}));
    EXPECT_EQ(fresh.m_Tiling, (std::array<float, 2>{1, 1}));
    EXPECT_EQ(fresh.m_Mass, 1);
    EXPECT_EQ(fresh.m_Gravity, 1);
    EXPECT_EQ(fresh.m_LinkId, -1);
    EXPECT_EQ(fresh.m_Colour, (Vec4{1, 1, 1, 1}));

    // Many of the 7s stand where a write must give zeros, with a field that must survive right
    // behind them: 7 at 316 is dropped, while the 2 at 320 is the selected emitter. The value at
    // 764 is 0x000186a0, or 100000, which has to equal kLinkGroupMark.
    const std::vector<testing::Poke> pokes = {
        {0, Utf16("Old.x")},
        {100, Hex("00 00 ca 42 00 00 7a 44 21 00 00 00 00 00 00 00")},
        {316, Hex("07 00 00 00 02 00 00 00")},
        {404, Hex("07 00 00 00 01 00 00 00 2a 00 00 00 03 00 00 00")},
        {460, Hex("07 00 00 00 00 00 00 00")},
        {704, Hex("07 00 00 00 00 00 00 00")},
        {712, Hex("00 00 80 3f")},
        {724, Hex("00 00 00 40")},
        {736, Hex("00 00 40 40")},
        {748, Hex("01 00 00 00 00 00 00 3f")},
        {760, Hex(kGarbagePointer)},
        {764, Hex("a0 86 01 00")},
        {792, Hex("02 00 00 00 05 00 00 00 00")},
        {804, Hex("07 00 00 00 03 00 00 00")},
        {812, Hex("07 00 00 00 ef be ad de 07 00 00 00 ef be ad de")},
        {828, Utf16("Models\\Rock.stm")},
        {1340, Hex("07 00 00 00 ef be ad de")},
        {1348, Hex("07 00 00 00 ef be ad de 07 00 00 00 ef be ad de")},
        {1380, Hex("01 00 00 00 05 00 00 00 09 00 00 00")},
        {1392, Hex("00 00 00 3f")},
        {1747, Hex("05")},
    };
    const std::vector<std::uint8_t> image = ImageOf(
        fresh, [](const MeshPart& p, sys::os::BinaryWriter& w) { p.WriteImage(w); }, pokes);
    ASSERT_EQ(image.size(), MeshPart::kImageSize);
    MeshPart p;
    sys::os::BinaryReader reader(image);
    ASSERT_TRUE(p.ReadImage(reader));
    EXPECT_TRUE(reader.AtEnd());
    // The text at byte 0 is kept as reserved bytes and does not become the part's path, which is
    // read from 828.
    EXPECT_EQ(p.m_Reserved0[0], 'O');
    EXPECT_EQ(p.m_Weight, 101.0f);
    EXPECT_EQ(p.m_TerminalVelocity, 1000.0f);
    EXPECT_EQ(p.m_CollisionFlags, 0x21);
    EXPECT_EQ(p.m_ReceivesCollisions, 0);
    EXPECT_EQ(p.m_SelectedEmitter, 2);
    EXPECT_EQ(p.m_SelectedValue, 1);
    EXPECT_EQ(p.m_Value, 42);
    EXPECT_EQ(p.m_BonesRig, 3);
    EXPECT_EQ(p.m_Rotation.x, 1.0f);
    EXPECT_EQ(p.m_Scale.x, 2.0f);
    EXPECT_EQ(p.m_Offset.x, 3.0f);
    EXPECT_EQ(p.m_Selected, 1);
    EXPECT_EQ(p.m_Tiling[0], 0.5f);
    EXPECT_EQ(p.m_LinkMark, MeshPart::kLinkGroupMark);
    EXPECT_EQ(p.m_CollisionShape, 2);
    EXPECT_EQ(p.m_Mass, 5);
    EXPECT_EQ(p.m_Gravity, 0);
    EXPECT_EQ(p.m_SelectedJoint, 3);
    EXPECT_EQ(p.m_FilePath, L"Models\\Rock.stm");
    EXPECT_EQ(p.m_Reserved1380[0], 1);
    EXPECT_EQ(p.m_PartType, 5);
    EXPECT_EQ(p.m_LinkId, 9);
    EXPECT_EQ(p.m_Colour.x, 0.5f);
    EXPECT_EQ(p.m_Settings1408[339], 5);
    EXPECT_EQ(p.m_Animation, nullptr);
    // The image holds nonzero numbers beside garbage pointers, yet no geometry may come from them.
    for (const MeshPart::Geometry& level : p.m_Levels) EXPECT_TRUE(level.vertices.empty());

    sys::os::BinaryWriter writer;
    p.WriteImage(writer);
    EXPECT_EQ(
        writer.Bytes(),
        Zeroed(image, {{316, 4}, {404, 4}, {460, 4}, {704, 4}, {760, 4}, {804, 4}, {812, 16}, {1340, 8}, {1348, 32}}));

    // A version-1 image leaves what follows byte 792 as the part had it.
    MeshPart v1;
    // The path lies at 828, beyond the short image. A name that differs from the stored one shows
    // that the old value was kept.
    v1.m_FilePath = L"Kept.stm";
    sys::os::BinaryReader shortImage(image.data(), MeshPart::kImageSizeVersion1);
    ASSERT_TRUE(v1.ReadImage(shortImage, MeshPart::kImageSizeVersion1));
    EXPECT_EQ(v1.m_LinkMark, MeshPart::kLinkGroupMark);
    // The mass is at 796, just past the end of a version-1 image, so the default 1 stays and the
    // stored 5 is not seen. The link mark at 764 lies before the end and is read.
    EXPECT_EQ(v1.m_Mass, 1);
    EXPECT_EQ(v1.m_FilePath, L"Kept.stm");
}

}  // namespace
}  // namespace Zelta
