/*
 * Checks that the descriptive records keep what their constructors are given and fill the rest
 * with defaults, and that an object created from a record takes its name. The material tests work
 * on plain values, while the name test needs the engine fixture and an initialised root.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/core/DescCollection.h"
#include "engine/core/DescMaterial.h"
#include "engine/core/DescWorld.h"
#include "engine/core/MaterialDescription.h"

namespace Zelta::testing {
namespace {

// Shared by the tests below, because each way of building a description has to leave the same
// seven defaults. The float literals match the stored type, so exact comparison works.
void ExpectSevenValues(const zeMaterialDescription& d) {
    EXPECT_EQ(d.m_Value1, 0);
    EXPECT_EQ(d.m_Value2, 0.56f);
    EXPECT_EQ(d.m_Value3, 16.0f);
    EXPECT_EQ(d.m_Value4, 0.88f);
    EXPECT_EQ(d.m_Value5, 0.88f);
    EXPECT_EQ(d.m_Value6, 0.88f);
    EXPECT_EQ(d.m_Value7, 0.88f);
}

TEST(MaterialDescription, DefaultsAndCopiesCarryEveryField) {
    const zeMaterialDescription empty;
    EXPECT_TRUE(empty.m_Texture1.empty() && empty.m_Texture4.empty() && empty.m_VertexShader.empty());
    EXPECT_TRUE(empty.m_Textures.empty());
    ExpectSevenValues(empty);

    const zeMaterialDescription one(L"Rock.dds", L"VS", L"PS");
    EXPECT_EQ(one.m_Texture1, L"Rock.dds");
    EXPECT_TRUE(one.m_Textures.empty());
    ExpectSevenValues(one);
    // The list form fills m_Textures and leaves m_Texture1 empty; the single-texture form above
    // does the opposite. Code reading a description has to look at both.
    const zeMaterialDescription list(std::vector<std::wstring>{L"a.dds", L"b.dds"}, L"VS", L"PS");
    EXPECT_TRUE(list.m_Texture1.empty());
    EXPECT_EQ(list.m_Textures, (std::vector<std::wstring>{L"a.dds", L"b.dds"}));
    EXPECT_EQ(list.m_PixelShader, L"PS");

    // Changes fields no constructor argument sets, so a copy that missed one would show its
    // default instead. m_Value2 stays untouched and has to arrive as 0.56.
    zeMaterialDescription full = list;
    full.m_Texture2 = L"2";
    full.m_Texture3 = L"3";
    full.m_Texture4 = L"4";
    full.m_Value1 = 5;
    full.m_Value7 = 1.5f;
    const zeMaterialDescription copied(full);
    zeMaterialDescription assigned;
    assigned = full;
    // The cast gives both pointers the same const type; without it the braced list has no single
    // element type to deduce.
    for (const zeMaterialDescription* d : {&copied, static_cast<const zeMaterialDescription*>(&assigned)}) {
        EXPECT_EQ(d->m_Texture2, L"2");
        EXPECT_EQ(d->m_Texture4, L"4");
        EXPECT_EQ(d->m_VertexShader, L"VS");
        EXPECT_EQ(d->m_Textures.size(), 2u);
        EXPECT_EQ(d->m_Value1, 5);
        EXPECT_EQ(d->m_Value2, 0.56f);
        EXPECT_EQ(d->m_Value7, 1.5f);
    }
}

TEST(DescMaterial, FourConstructorsFillTheList) {
    const zeMaterialDescription rock(L"Rock.dds", L"VS", L"PS");
    const zeDescMaterial fromOne(L"One", rock, 1, 0);
    // The second entry is a default description, which has to be kept as an element and not
    // dropped for being empty.
    const zeDescMaterial fromList(L"List", std::vector<zeMaterialDescription>{rock, zeMaterialDescription()});
    const zeDescMaterial fromNames(L"Names", L"Sand.dds", L"VS2", L"PS2", 0, 1);
    const zeDescMaterial fromTextures(L"Frames", std::vector<std::wstring>{L"f1.dds", L"f2.dds"}, L"VS3", L"PS3");
    EXPECT_EQ(fromOne.GetName(), L"One");
    ASSERT_EQ(fromOne.m_Descriptions.size(), 1u);
    EXPECT_EQ(fromOne.m_Descriptions[0].m_Texture1, L"Rock.dds");
    EXPECT_EQ(fromOne.m_LightMap, 1);
    EXPECT_EQ(fromOne.m_Shadow, 0);
    ASSERT_EQ(fromList.m_Descriptions.size(), 2u);
    EXPECT_EQ(fromList.m_Descriptions[1].m_Texture1, L"");
    ASSERT_EQ(fromNames.m_Descriptions.size(), 1u);
    EXPECT_EQ(fromNames.m_Descriptions[0].m_Texture1, L"Sand.dds");
    EXPECT_EQ(fromNames.m_Descriptions[0].m_VertexShader, L"VS2");
    EXPECT_EQ(fromNames.m_Shadow, 1);
    ASSERT_EQ(fromTextures.m_Descriptions.size(), 1u);
    // Two texture names make one description with two textures, not two descriptions.
    EXPECT_EQ(fromTextures.m_Descriptions[0].m_Textures.size(), 2u);
    EXPECT_TRUE(fromTextures.m_Descriptions[0].m_Texture1.empty());
    ExpectSevenValues(fromTextures.m_Descriptions[0]);
}

class RecordNameTest : public EngineTest {};

TEST_F(RecordNameTest, TheCreatedObjectCarriesTheRecordsName) {
    Root* root = Root::GetInstance();
    root->Initialise();
    // The empty name is tried too: it has to be carried over like any other, not replaced by a
    // made-up one.
    for (const wchar_t* name : {L"Named", L""}) {
        const zeDescWorld record(name);
        zeIProcess* made = root->CreateProcess(L"zeProcess", &record);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetName(), record.GetName());
    }
    const zeDescCollection collection(L"C", Vec3{1, 2, 3}, Vec3{1, 1, 1}, Vec3{0, 0.5f, 0});
    EXPECT_EQ(collection.GetName(), L"C");
    EXPECT_EQ(collection.m_Rotation.y, 0.5f);
}

}  // namespace
}  // namespace Zelta::testing
