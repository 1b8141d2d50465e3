// The terrain brush, emitter description and water records: their stored images, field by
// field, and the values a new record starts with.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/water/Water.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace Zelta {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The overloads let FIELD and the default tables treat float, signed and unsigned words alike.
// Comparing bits instead of values makes every check exact: 1.0f becomes 0x3F800000, -1 becomes
// 0xFFFFFFFF, and 0.0f and -0.0f count as different.
std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }
std::uint32_t Bits(std::int32_t v) { return static_cast<std::uint32_t>(v); }
std::uint32_t Bits(std::uint32_t v) { return v; }

// Stores the low byte first whatever the host's byte order, so 0x0BADF00D becomes 0D F0 AD 0B.
// There is no bounds check; offset + 3 must lie inside the buffer.
void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Writes two bytes per unit, low byte first, and adds no terminator. A caller that needs one
// relies on the bytes after the text already being zero.
void PutUtf16(Bytes& bytes, std::size_t offset, const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[offset + 2 * i] = static_cast<std::uint8_t>(text[i]);
        bytes[offset + 2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
}

// Arbitrary bytes, different at neighbouring offsets.
Bytes Pattern(std::size_t size) {
    Bytes bytes(size);
    // The multiplier is odd, so values repeat only after 256 bytes; offsets 0, 1 and 2 give 7, 138
    // and 13. A read or write that is off by a few bytes therefore shows up in a comparison.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return bytes;
}

// A word no other offset of the image holds; a finite float and a distinct int alike.
std::uint32_t Marker(std::size_t offset) { return 0x40000000u | static_cast<std::uint32_t>(offset); }

// Works for any record with a const Write that takes a BinaryWriter. Tests compare the returned
// bytes as a whole, which also covers parts of the image that no named field stands for.
template <class Record>
Bytes WriteImage(const Record& record) {
    sys::os::BinaryWriter writer;
    record.Write(writer);
    return writer.Take();
}

// Ties an image offset to a getter for the field expected there. A plain function pointer is
// enough because the lambdas that FIELD makes capture nothing.
template <class Record>
struct Word {
    std::size_t offset;
    std::uint32_t (*get)(const Record&);
};
// Builds the braces of one Word<R>. R is not a parameter: it comes from the alias in the enclosing
// Layout, so the macro works only where such an alias is in scope. The field may be a path or an
// element, such as m_Position.x or m_HeightThresholds[0].
#define FIELD(offset, field)                             \
    {                                                    \
        offset, [](const R& r) { return Bits(r.field); } \
    }

// One expected non-zero word in the image of a newly built record.
struct DefaultWord {
    std::size_t offset;
    std::uint32_t bits;
};

// Starts from zeros, so a table lists only the non-zero defaults. Leaving a word out is still a
// check, because the comparison covers the whole image and then demands zero there.
Bytes ImageOf(std::size_t size, std::initializer_list<DefaultWord> words) {
    Bytes bytes(size, 0);
    for (const DefaultWord& w : words) PutU32(bytes, w.offset, w.bits);
    return bytes;
}

// Per record: every named 32-bit field at its offset, and a stored image with a marker in each
// of them, arbitrary bytes everywhere else, that reads and writes back unchanged.
template <class Record>
struct Layout;

// The table leaves out the pointer slot at 12, the reserved bytes 44 to 63 and everything from 132
// on, where the flags are single bytes and not words. Apart from the pointer slot, those places
// keep the pattern in the fixture and must survive a round trip.
template <>
struct Layout<TerrainSettingsRecord> {
    using R = TerrainSettingsRecord;
    static std::vector<Word<R>> Words() {
        return {FIELD(0, m_Placement),
                FIELD(4, m_Construction),
                FIELD(8, m_Reserved8),
                FIELD(16, m_Position.x),
                FIELD(20, m_Position.y),
                FIELD(24, m_Position.z),
                FIELD(28, m_CursorPoint.x),
                FIELD(32, m_CursorPoint.y),
                FIELD(36, m_CursorPoint.z),
                FIELD(40, m_PreviewRotation),
                FIELD(64, m_Scale.x),
                FIELD(68, m_Scale.y),
                FIELD(72, m_Scale.z),
                FIELD(76, m_BaseScale.x),
                FIELD(80, m_BaseScale.y),
                FIELD(84, m_BaseScale.z),
                FIELD(88, m_Step),
                FIELD(92, m_MinHeight),
                FIELD(96, m_MaxHeight),
                FIELD(100, m_GroundScale),
                FIELD(104, m_HeightScale),
                FIELD(108, m_GrassAngle),
                FIELD(112, m_DirtAngle),
                FIELD(116, m_CliffAngle),
                FIELD(120, m_HeightThresholds[0]),
                FIELD(124, m_HeightThresholds[1]),
                FIELD(128, m_SmoothTolerance)};
    }
    static Bytes Fixture() {
        Bytes bytes = Pattern(R::kImageSize);
        for (const Word<R>& w : Words()) PutU32(bytes, w.offset, Marker(w.offset));
        // Has to follow the pattern fill, which leaves 43 in byte 12. With that left in place the
        // written image could not equal the fixture.
        PutU32(bytes, 12, 0);  // the pointer slot is written as zero
        return bytes;
    }
};

// The first 100 bytes hold the name as fifty UTF-16 units, so the words start at 100. Offset 116
// belongs to no named field; it keeps pattern bytes that the record still has to carry through.
template <>
struct Layout<EmitterDescriptionRecord> {
    using R = EmitterDescriptionRecord;
    static std::vector<Word<R>> Words() {
        return {FIELD(100, m_Yaw),
                FIELD(104, m_Pitch),
                FIELD(108, m_Roll),
                FIELD(112, m_Attenuation),
                FIELD(120, m_CoreShape),
                FIELD(124, m_Width),
                FIELD(128, m_Height),
                FIELD(132, m_Depth),
                FIELD(136, m_Radius),
                FIELD(140, m_SpoutDistance),
                FIELD(144, m_MaxParticles),
                FIELD(148, m_HotspotFraction),
                FIELD(152, m_Hotspot),
                FIELD(156, m_Falloff),
                FIELD(160, m_Variance),
                FIELD(164, m_BurstCount),
                FIELD(168, m_BurstInterval),
                FIELD(172, m_ParticlesPerBurst),
                FIELD(176, m_Placement),
                FIELD(180, m_Gravity),
                FIELD(184, m_ScaleStartMin),
                FIELD(188, m_ScaleStartMax),
                FIELD(192, m_ScaleIncrement),
                FIELD(196, m_ScaleTarget),
                FIELD(200, m_AnimationFps),
                FIELD(204, m_AnimationMode),
                FIELD(208, m_AnimationStartMin),
                FIELD(212, m_AnimationStartMax),
                FIELD(216, m_ParticleMesh),
                FIELD(220, m_Position.x),
                FIELD(224, m_Position.y),
                FIELD(228, m_Position.z),
                FIELD(232, m_Forward.x),
                FIELD(236, m_Forward.y),
                FIELD(240, m_Forward.z),
                FIELD(244, m_Up.x),
                FIELD(248, m_Up.y),
                FIELD(252, m_Up.z),
                FIELD(256, m_Termination),
                FIELD(260, m_FadeInMode),
                FIELD(264, m_FadeInStartMin),
                FIELD(268, m_FadeInStartMax),
                FIELD(272, m_FadeInEndMin),
                FIELD(276, m_FadeInEndMax),
                FIELD(280, m_FadeOutMode),
                FIELD(284, m_FadeOutStartMin),
                FIELD(288, m_FadeOutStartMax),
                FIELD(292, m_FadeOutEndMin),
                FIELD(296, m_FadeOutEndMax),
                FIELD(300, m_WindDistance),
                FIELD(304, m_WindStrength),
                FIELD(308, m_Sync),
                FIELD(312, m_DamageIncrement),
                FIELD(316, m_AIController),
                FIELD(320, m_EmitLight),
                FIELD(324, m_LightMode),
                FIELD(328, m_LightStartMin),
                FIELD(332, m_LightStartMax),
                FIELD(336, m_LightEndMin),
                FIELD(340, m_LightEndMax),
                FIELD(344, m_LightColourStartMin.x),
                FIELD(348, m_LightColourStartMin.y),
                FIELD(352, m_LightColourStartMin.z),
                FIELD(356, m_LightColourStartMax.x),
                FIELD(360, m_LightColourStartMax.y),
                FIELD(364, m_LightColourStartMax.z),
                FIELD(368, m_LightColourEndMin.x),
                FIELD(372, m_LightColourEndMin.y),
                FIELD(376, m_LightColourEndMin.z),
                FIELD(380, m_LightColourEndMax.x),
                FIELD(384, m_LightColourEndMax.y),
                FIELD(388, m_LightColourEndMax.z),
                FIELD(392, m_AttenuationCoefficients.x),
                FIELD(396, m_AttenuationCoefficients.y),
                FIELD(400, m_AttenuationCoefficients.z),
                FIELD(404, m_UseEmitterPosition),
                FIELD(408, m_DontDelete),
                FIELD(412, m_Bind)};
    }
    static Bytes Fixture() {
        Bytes bytes = Pattern(R::kImageSize);
        for (const Word<R>& w : Words()) PutU32(bytes, w.offset, Marker(w.offset));
        // The record keeps the name as a string that ends at its terminator, so pattern bytes
        // behind it would be lost on writing. Clearing the whole field first gives the text its
        // terminator and the zero tail that Write produces.
        std::fill(bytes.begin(), bytes.begin() + 100, 0);
        PutUtf16(bytes, 0, u"Sparks \u00e9");
        return bytes;
    }
};

// Large stretches have no named word: 4 to 3107, 3152 to 3251, and 3276 to 3279. They stay filled
// with the pattern, so the round trip fails if the record drops or moves them. There is no pointer
// or string here, so the fixture needs no further adjustment.
template <>
struct Layout<WaterDescriptionRecord> {
    using R = WaterDescriptionRecord;
    static std::vector<Word<R>> Words() {
        return {FIELD(0, m_Enabled),
                FIELD(3108, m_HeightLevel),
                FIELD(3112, m_WaterSpeed),
                FIELD(3116, m_BumpTimeScale),
                FIELD(3120, m_ReflectMeshes),
                FIELD(3124, m_ReflectScale),
                FIELD(3128, m_RefractMeshes),
                FIELD(3132, m_RefractScale),
                FIELD(3136, m_ReflectSun),
                FIELD(3140, m_SunBrightness),
                FIELD(3144, m_ReflectSky),
                FIELD(3148, m_FresnelAmount),
                FIELD(3252, m_SurfaceFogColour[0]),
                FIELD(3256, m_SurfaceFogColour[1]),
                FIELD(3260, m_SurfaceFogColour[2]),
                FIELD(3264, m_WaterFogColour[0]),
                FIELD(3268, m_WaterFogColour[1]),
                FIELD(3272, m_WaterFogColour[2]),
                FIELD(3280, m_WaterScale),
                FIELD(3284, m_WaterScaleMore[0]),
                FIELD(3288, m_WaterScaleMore[1])};
    }
    static Bytes Fixture() {
        Bytes bytes = Pattern(R::kImageSize);
        for (const Word<R>& w : Words()) PutU32(bytes, w.offset, Marker(w.offset));
        return bytes;
    }
};

#undef FIELD

// Gives tests a record whose named words hold their markers. It uses EXPECT_TRUE because gtest's
// ASSERT macros cannot be used in a function that returns a value; after a failed read the caller
// still gets a record, and its own checks go on to run.
template <class Record>
Record ReadFixture() {
    const Bytes fixture = Layout<Record>::Fixture();
    sys::os::BinaryReader reader(fixture);
    Record record;
    EXPECT_TRUE(record.Read(reader));
    return record;
}

// An empty fixture that carries the record type. Each TYPED_TEST below runs once per type in
// StoredRecords, so covering another record takes an entry in that list and a Layout
// specialization.
template <class Record>
class StoredImageTest : public ::testing::Test {};
using StoredRecords = ::testing::Types<TerrainSettingsRecord, EmitterDescriptionRecord, WaterDescriptionRecord>;
TYPED_TEST_SUITE(StoredImageTest, StoredRecords);

// A round trip alone would miss two fields swapped in both Read and Write. Here each field must
// hold the marker of its own offset: m_ReflectScale, at 3124, must read as 0x40000C34.
TYPED_TEST(StoredImageTest, NamedFieldsComeFromTheirOffsets) {
    const TypeParam record = ReadFixture<TypeParam>();
    for (const Word<TypeParam>& w : Layout<TypeParam>::Words()) {
        EXPECT_EQ(w.get(record), Marker(w.offset)) << "offset " << w.offset;
    }
}

TYPED_TEST(StoredImageTest, RoundTripsByteForByteAndReadsNoFurther) {
    const Bytes fixture = Layout<TypeParam>::Fixture();
    ASSERT_EQ(fixture.size(), TypeParam::kImageSize);
    Bytes input = fixture;
    // Makes the input one byte longer than the image, so a Read that takes everything available,
    // or one byte too many, ends at the wrong position.
    input.push_back(0xEE);  // the next record's first byte
    sys::os::BinaryReader reader(input);
    TypeParam record;
    ASSERT_TRUE(record.Read(reader));
    EXPECT_EQ(reader.Position(), TypeParam::kImageSize);
    // Also covers the bytes outside the Words table: whatever the record does not name it must
    // still store and write back.
    EXPECT_EQ(WriteImage(record), fixture);
}

// The record starts out holding the fixture's contents, so an image equal to the fixture after the
// failed read shows that nothing was changed.
TYPED_TEST(StoredImageTest, TruncatedInputLeavesTheRecordAsItWas) {
    const Bytes fixture = Layout<TypeParam>::Fixture();
    const TypeParam before = ReadFixture<TypeParam>();
    // Covers empty input, a single byte, a cut in the middle and an image one byte short. The zero
    // and one are spelled as std::size_t because all elements of the braced list must have the
    // same type.
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, TypeParam::kImageSize / 2, TypeParam::kImageSize - 1}) {
        // A fresh copy for each length keeps damage from one failed read from showing up in the
        // next.
        TypeParam record = before;
        // Different from the fixture everywhere the record is named, so a partial read would show.
        Bytes input(length, 0x11);
        sys::os::BinaryReader reader(input);
        EXPECT_FALSE(record.Read(reader)) << length << " bytes";
        // A failed read must not consume input either; the reader stays where it began.
        EXPECT_EQ(reader.Position(), 0u);
        EXPECT_EQ(WriteImage(record), fixture) << length << " bytes";
    }
}

TEST(TerrainSettingsRecordTest, DefaultsAreTheBrushTheToolsStartWith) {
    const TerrainSettingsRecord record;
    // Checked on the object because the image cannot show it: the slot is written as zero even
    // when the pointer is set.
    EXPECT_EQ(record.m_HeightMap, nullptr);
    // Words missing from this table must be zero, among them the y parts of both scales at 68 and
    // 80, the minimum height at 92 and the grass angle at 108.
    const Bytes expected = ImageOf(TerrainSettingsRecord::kImageSize, {{4, Bits(1)},  // "Relative"
                                                                       {8, Bits(-1)},
                                                                       {64, Bits(1000.0f)},
                                                                       {72, Bits(1000.0f)},
                                                                       {76, Bits(1000.0f)},
                                                                       {84, Bits(1000.0f)},
                                                                       {88, Bits(1.0f)},
                                                                       {96, Bits(255.0f)},
                                                                       {100, Bits(10.0f)},
                                                                       {104, Bits(255.0f)},
                                                                       {112, Bits(45.0f)},
                                                                       {116, Bits(120.0f)},
                                                                       {120, Bits(10000.0f)},
                                                                       {124, Bits(10000.0f)},
                                                                       {128, Bits(1.0f)}});
    EXPECT_EQ(WriteImage(record), expected);
}

TEST(TerrainSettingsRecordTest, PointerSlotNeverBecomesAPointerAndRequestBytesAreOwnBytes) {
    Bytes image = Layout<TerrainSettingsRecord>::Fixture();
    PutU32(image, 12, 0x0BADF00D);  // a stale address from the program that wrote the file
    // The two flags get different values, so reading them in the wrong order or as one word would
    // fail. The third byte lands in the padding and must be kept as it is.
    image[132] = 1;
    image[133] = 0;
    image[134] = 0x5A;
    // Lends its address only, to provide a non-null pointer; the test does not use it as a
    // texture.
    int texture = 0;
    TerrainSettingsRecord record;
    // Set before reading, so that the null found afterwards proves Read clears the pointer and
    // does not just leave the default in place.
    record.m_HeightMap = reinterpret_cast<zeITexture*>(&texture);
    sys::os::BinaryReader reader(image);
    ASSERT_TRUE(record.Read(reader));
    EXPECT_EQ(record.m_HeightMap, nullptr);
    EXPECT_EQ(record.m_Apply, 1);
    EXPECT_EQ(record.m_RefreshOnly, 0);
    EXPECT_EQ(record.m_Padding[0], 0x5A);
    // The first and last of the twenty reserved bytes pin both ends of the range, 44 and 63.
    EXPECT_EQ(record.m_Reserved44[0], image[44]);
    EXPECT_EQ(record.m_Reserved44[19], image[63]);

    // A live texture is written as four bytes of zero.
    record.m_HeightMap = reinterpret_cast<zeITexture*>(&texture);
    // The image that was read had 0 here, so finding 1 at byte 133 below shows that Write takes
    // the flag from the field.
    record.m_RefreshOnly = 1;
    const Bytes written = WriteImage(record);
    ASSERT_EQ(written.size(), TerrainSettingsRecord::kImageSize);
    EXPECT_EQ(Bytes(written.begin() + 12, written.begin() + 16), Bytes(4, 0));
    EXPECT_EQ(written[132], 1);
    EXPECT_EQ(written[133], 1);
}

TEST(EmitterDescriptionRecordTest, NewDescriptionHasTheTableDefaults) {
    // The number passed in becomes the suffix of the name; the constructor without one leaves the
    // name empty.
    const EmitterDescriptionRecord record(3);
    EXPECT_EQ(record.m_Name, L"Emitter Description # 3");
    EXPECT_EQ(EmitterDescriptionRecord().m_Name, L"");
    // The default box's bounding radius.
    EXPECT_FLOAT_EQ(record.m_Radius, std::sqrt(0.5f * 0.5f + 0.5f * 0.5f + 0.25f));
    EXPECT_NEAR(record.m_Radius, 0.866f, 1e-4f);

    // Bitwise, so stricter than the radius checks above: the computed radius must be exactly the
    // float nearest 0.8660254. Read as vectors, the entries give position (-1, 6, 0), forward (0,
    // 0, 1) and up (0, 1, 0), with the zero parts left out.
    Bytes expected = ImageOf(
        EmitterDescriptionRecord::kImageSize,
        {{112, Bits(40.0f)},      {120, Bits(1)},     {124, Bits(1.0f)}, {128, Bits(1.0f)},  {132, Bits(1.0f)},
         {136, Bits(0.8660254f)}, {140, Bits(10.0f)}, {144, Bits(30)},   {148, Bits(1.0f)},  {152, Bits(200.0f)},
         {156, Bits(200.0f)},     {160, Bits(0.25f)}, {164, Bits(-1)},   {168, Bits(0.25f)}, {172, Bits(1)},
         {176, Bits(4)},          {184, Bits(3.0f)},  {188, Bits(3.0f)}, {216, Bits(-1)},    {220, Bits(-1.0f)},
         {224, Bits(6.0f)},       {240, Bits(1.0f)},  {248, Bits(1.0f)}, {256, Bits(4)},     {304, Bits(1.0f)},
         {312, Bits(1)},          {316, Bits(-1)},    {320, Bits(1)},    {344, Bits(1.0f)},  {348, Bits(0.5f)},
         {352, Bits(0.5f)},       {356, Bits(1.0f)},  {360, Bits(0.5f)}, {364, Bits(0.5f)},  {368, Bits(1.0f)},
         {372, Bits(1.0f)},       {376, Bits(1.0f)},  {380, Bits(1.0f)}, {384, Bits(1.0f)},  {388, Bits(1.0f)},
         {392, Bits(0.025f)},     {396, Bits(0.025f)}});
    // The text takes 23 units, or bytes 0 to 45; the zeros up to byte 99 are part of the
    // expectation.
    PutUtf16(expected, 0, u"Emitter Description # 3");
    EXPECT_EQ(WriteImage(record), expected);
}

TEST(EmitterDescriptionRecordTest, NamesAreCutAtTheirTerminatorOrTheFieldsEnd) {
    const Bytes fixture = Layout<EmitterDescriptionRecord>::Fixture();
    // The zero unit after the eighth character ends the name, so the rest of the field adds
    // nothing to m_Name.
    EXPECT_EQ(ReadFixture<EmitterDescriptionRecord>().m_Name, L"Sparks \u00e9");

    // Fifty units without a terminator read as fifty characters and are written back with one.
    Bytes full = fixture;
    // Fifty units fill bytes 0 to 99 exactly and leave no room for a terminator.
    PutUtf16(full, 0, std::u16string(50, u'x'));
    sys::os::BinaryReader reader(full);
    EmitterDescriptionRecord record;
    ASSERT_TRUE(record.Read(reader));
    EXPECT_EQ(record.m_Name, std::wstring(50, L'x'));
    Bytes expected = full;
    // The fiftieth unit gives way to the terminator, so the stored name has 49 characters while
    // m_Name still holds fifty. Reading the written image again would return the shorter name.
    expected[98] = expected[99] = 0;
    EXPECT_EQ(WriteImage(record), expected);
}

TEST(WaterDescriptionRecordTest, IsTheWatersDataAndStartsAllZero) {
    // Both names must denote one type, so a change to the water's data layout is a change to the
    // stored image as well. The checks run at compile time, and declval lets the second look at
    // GetData without a water object.
    static_assert(std::is_same_v<WaterDescriptionRecord, Water::zeWaterData>);
    static_assert(std::is_same_v<decltype(std::declval<Water::zeIWater&>().GetData()), WaterDescriptionRecord*>);
    // Compares the entire image, so the stretches without named fields must start at zero too.
    EXPECT_EQ(WriteImage(WaterDescriptionRecord{}), Bytes(WaterDescriptionRecord::kImageSize, 0));
}

}  // namespace
}  // namespace Zelta
