// Records shared with the game layer: defaults, ownership and the stored forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/MaterialDescription.h"
#include "engine/project/CoasterSettings.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneLight.h"
#include "engine/project/TrainFile.h"
#include "engine/project/TrainFileItem.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace Zelta {
namespace {

// Reports its own destruction by adding one to an int held by the caller. The int must outlive
// every object that points at it, and a second deletion would show as a count that is too high.
class Counted : public zeIOwnedObject {
public:
    explicit Counted(int* deleted) : m_Deleted(deleted) {}
    ~Counted() override { ++*m_Deleted; }

private:
    int* m_Deleted;
};

TEST(SharedRecordsTest, MaterialDescriptionDefaults) {
    // The three-string form names one texture and leaves m_Texture2 empty, while the four-string
    // form fills both. The loop checks what the two constructors must agree on, and the lines
    // after it check where they differ.
    const zeMaterialDescription one(L"Rock.tga", L"VS", L"PS");
    const zeMaterialDescription two(L"A.tga", L"B.tga", L"VS", L"PS");
    for (const zeMaterialDescription* d : {&one, &two}) {
        EXPECT_TRUE(d->m_Texture3.empty());
        EXPECT_TRUE(d->m_Texture4.empty());
        EXPECT_TRUE(d->m_Textures.empty());
        EXPECT_EQ(d->m_VertexShader, L"VS");
        EXPECT_EQ(d->m_PixelShader, L"PS");
        EXPECT_EQ(d->m_Value1, 0);
        EXPECT_EQ(d->m_Value2, 0.56f);
        EXPECT_EQ(d->m_Value3, 16.0f);
        EXPECT_EQ(d->m_Value7, 0.88f);
    }
    EXPECT_TRUE(one.m_Texture2.empty());
    EXPECT_EQ(two.m_Texture1, L"A.tga");
    EXPECT_EQ(two.m_Texture2, L"B.tga");
    // The product is taken component by component: 1*4 = 4, 2*-5 = -10 and 3*0.5 = 1.5. These
    // values are exact in binary floating point, so comparing for equality is sound.
    EXPECT_EQ(Vec3Modulate({1, 2, 3}, {4, -5, 0.5f}), (Vec3{4, -10, 1.5f}));
}

TEST(SharedRecordsTest, ParkObjectOwnsItsInstanceObjectsAndTheirChildren) {
    // Declared outside the inner block because the destructors write to it when park goes out of
    // scope, and it is read only after that.
    int deleted = 0;
    {
        SceneItem park;
        ASSERT_NE(park.m_Objects, nullptr);
        for (const Vec3& v : {park.m_Position, park.m_Scale, park.m_Rotation}) EXPECT_EQ(v, (Vec3{0, 0, 0}));
        EXPECT_EQ(park.m_Value244, 0);
        EXPECT_EQ(park.m_Objects->m_Scale, (Vec3{1, 1, 1}));
        // The test never deletes the child or the Counted objects. Pushing them into the lists
        // hands them over, and park must free them through m_Objects, including those one level
        // down.
        auto* child = new zeInstanceObjects();
        child->m_ElementObjects.push_back(new Counted(&deleted));
        park.m_Objects->m_Children.push_back(child);
        park.m_Objects->m_ElementObjects.push_back(new Counted(&deleted));
        // A null entry has to survive the destruction and adds nothing to the count, so the total
        // stays at 2: one object in the child and one in the park's own list.
        park.m_Objects->m_ElementObjects.push_back(nullptr);
    }
    EXPECT_EQ(deleted, 2);
}

TEST(SharedRecordsTest, CoasterAndTrainDefaults) {
    const zeCoasterSettings settings;
    EXPECT_EQ(settings.m_Car2Copies, 4);
    EXPECT_EQ(settings.m_SafetyRotation, -1.5707964f);  // the eleventh value
    EXPECT_EQ(settings.m_PathSettings.m_PartFlags, 1);
    EXPECT_EQ(settings.m_PathSettings.m_Width, 32.0f);
    EXPECT_EQ(settings.m_PathSettings.m_WallHeight, 4.0f);
    EXPECT_EQ(settings.m_PathSettings.m_VergeWidth, 10.0f);
    EXPECT_EQ(settings.m_PathSettings.m_Value9, 6);
    const zeTrainFileItem item;
    EXPECT_TRUE(item.name.empty());
    EXPECT_EQ(item.meshDescIndex, -1);
    EXPECT_EQ(item.kindCode, -1);
    EXPECT_EQ(item.offsetX, 20.0f);
    const zeTrainFile file(L"Trains\\Wooden.trn");
    EXPECT_EQ(file.m_FileName, L"Trains\\Wooden.trn");
    EXPECT_EQ(file.m_Settings.m_SafetyRotation, -1.5707964f);
    const zeSceneLight light;
    EXPECT_EQ(light.description.perObject, 0);
    EXPECT_EQ(light.description.colour, (Vec3{1, 1, 1}));
    EXPECT_EQ(light.description.attenuation, (Vec3{1, 1, 1}));
    EXPECT_EQ(light.description.offset, (Vec3{0, 0, 0}));
    EXPECT_EQ(light.description.up, (Vec3{0, 0, 0}));
    EXPECT_EQ(light.enabledOnEvent, 0);
}

TEST(SharedRecordsTest, StoredRecordsHaveTheirSizesAndRoundTrip) {
    zeSceneLight light;
    light.name = L"Lamp 7";
    light.description.perObject = 1;
    light.description.direction = {1, 2, 3};
    light.description.colour.y = 0.25f;
    light.bytes184[79] = 9;
    zeTrainFileItem item;
    item.name = L"Front car";
    item.offsetY = 2.5f;
    zeCoasterSettings settings;
    settings.m_RailColour[0] = 3;
    settings.m_PathSettings.m_WallStyle = 11;
    // The list of path objects is not part of the stored settings. An item alone takes 544 bytes,
    // yet writing these settings adds only 112 below.
    settings.m_PathSettings.m_PathObjects.push_back(item);

    sys::os::BinaryWriter writer;
    light.Write(writer);
    // Sizes add up because the three records go into one writer: 264, then 808, then 920 bytes. A
    // changed field width in one record shows at its own check.
    EXPECT_EQ(writer.Size(), 264u);
    item.Write(writer);
    EXPECT_EQ(writer.Size(), 264u + 544u);
    settings.Write(writer);
    EXPECT_EQ(writer.Size(), 264u + 544u + 112u);
    float green = 0;
    // The light was written first, so offsets in the buffer are also offsets in its record.
    // Copying with memcpy avoids reading a float through a byte pointer.
    std::memcpy(&green, writer.Bytes().data() + 160, 4);
    EXPECT_EQ(green, 0.25f);
    std::int32_t type = 0;
    std::memcpy(&type, writer.Bytes().data() + 116, 4);
    EXPECT_EQ(type, 1);
    float directionX = 0;
    std::memcpy(&directionX, writer.Bytes().data() + 132, 4);
    EXPECT_EQ(directionX, 1.0f);

    sys::os::BinaryReader reader(writer.Bytes().data(), writer.Size());
    zeSceneLight lightBack;
    zeTrainFileItem itemBack;
    zeCoasterSettings settingsBack;
    // The records must be read in the order they were written. AtEnd then shows that the three
    // reads together used up exactly the 920 bytes written.
    ASSERT_TRUE(lightBack.Read(reader));
    ASSERT_TRUE(itemBack.Read(reader));
    ASSERT_TRUE(settingsBack.Read(reader));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(lightBack.name, L"Lamp 7");
    EXPECT_EQ(lightBack.description.direction, (Vec3{1, 2, 3}));
    EXPECT_EQ(lightBack.description.perObject, 1);
    EXPECT_EQ(lightBack.bytes184[79], 9);
    EXPECT_EQ(itemBack.name, L"Front car");
    EXPECT_EQ(itemBack.offsetY, 2.5f);
    EXPECT_EQ(settingsBack.m_RailColour[0], 3);
    EXPECT_EQ(settingsBack.m_PathSettings.m_WallStyle, 11);
    // This value was not set before writing, so it shows that a default passes through the stored
    // form unchanged.
    EXPECT_EQ(settingsBack.m_SafetyRotation, -1.5707964f);

    // Short input leaves the record as it was.
    sys::os::BinaryReader shortReader(writer.Bytes().data(), 263);
    zeSceneLight untouched;
    // A light needs 264 bytes and the reader holds 263, so being a single byte short is enough for
    // Read to fail.
    EXPECT_FALSE(untouched.Read(shortReader));
    EXPECT_EQ(untouched.description.colour.x, 1.0f);
}

TEST(SharedRecordsTest, CoasterSettingsStoreCarMeshesAsPositionsInTheSceneList) {
    MeshDesc first, second, elsewhere;
    // The stored number is the position in this array, so first is 0 and second is 1.
    MeshDesc* const scene[] = {&first, &second};
    zeCoasterSettings settings;
    settings.m_Car1Mesh = &second;
    settings.m_Car3Mesh = &elsewhere;  // not in the scene: none
    sys::os::BinaryWriter writer;
    settings.Write(writer, scene);
    ASSERT_EQ(writer.Size(), zeCoasterSettings::kStoredSize);
    std::int32_t stored[3] = {};
    // The three car meshes lie side by side from offset 12, four bytes each. The first holds 1 for
    // second, while the unset Car2 and the unlisted Car3 both become -1.
    std::memcpy(stored, writer.Bytes().data() + 12, sizeof stored);
    EXPECT_EQ(stored[0], 1);
    EXPECT_EQ(stored[1], -1);
    EXPECT_EQ(stored[2], -1);

    // An index outside the scene's list reads as no car.
    std::vector<std::uint8_t> bytes(writer.Bytes().begin(), writer.Bytes().end());
    const std::int32_t outside = 2;
    // Offset 16 is the second car's slot. With two meshes in the list the last valid index is 1,
    // so 2 is the smallest one that is out of range.
    std::memcpy(bytes.data() + 16, &outside, 4);
    sys::os::BinaryReader reader(bytes.data(), bytes.size());
    zeCoasterSettings back;
    // Set beforehand so that the null found after reading proves Read cleared the pointer and did
    // not merely leave it alone.
    back.m_Car2Mesh = &first;
    ASSERT_TRUE(back.Read(reader, scene));
    EXPECT_EQ(back.m_Car1Mesh, &second);
    EXPECT_EQ(back.m_Car2Mesh, nullptr);
    EXPECT_EQ(back.m_Car3Mesh, nullptr);
}

}  // namespace
}  // namespace Zelta
