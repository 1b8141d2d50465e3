// The records of the editor bridge: mesh descriptions and parts as the scene builders make them,
// freeing and renaming, the shader presets, the builder's state and object records, and the
// compound mesh record.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/project/CompoundMeshRecord.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/AudioAttachment.h"
#include "engine/project/EmitterAttachment.h"
#include "engine/project/PhysicsJoint.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneTexture.h"
#include "sys/os/ErrorSink.h"
#include "game/builder/BuilderState.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/Result.h"
#include "sys/os/Text.h"
#include "tests/game/ValueRows.h"

namespace {

using Zelta::MeshDesc;
using Zelta::MeshPart;
using Zelta::SceneRecord;

using Row = ValueRow;

// Fixture that puts one empty scene into slot 2 of a scene table and publishes the table through
// the global pointer, because the builder functions take a scene index and look the scene up
// there. Table and scene are members, so each test starts with new ones, and the global has to be
// reset before they go.
class SceneBuilders : public ::testing::Test {
protected:
    void SetUp() override {
        // The count of 3 spans slots 0 to 2, although only slot 2 is given a scene. Tests use
        // index 0 for a slot inside the count without a scene, and index 25 for one past the
        // count.
        table.scenes[2] = &scene;
        table.count = 3;
        table.current = 2;
        Zelta::g_SceneTable = &table;
    }
    // The scene's lists hold raw pointers, so the fixture frees the descriptions and materials
    // itself and clears both lists so that no dangling pointer stays behind. Textures are not
    // covered: a test that adds some must delete them.
    void TearDown() override {
        Zelta::g_SceneTable = nullptr;
        for (MeshDesc* desc : scene.meshDescs) FreeMeshDesc(desc);
        scene.meshDescs.clear();
        for (auto* material : scene.materials) delete material;
        scene.materials.clear();
    }
    Zelta::SceneTable table;
    SceneRecord scene;
    ShaderPresetTable presets;
};

// A new description: named from the scene's count, kind 2, one part with collision flags 1, a
// blended and alpha-tested "Bump 2" pass; it is selected and the scene's item selection goes.
// A part added later has collision flags 2 and becomes the selected part.
TEST_F(SceneBuilders, DescriptionsAndPartsGetTheirDefaults) {
    // Set to something other than -1, so that the -1 expected further down proves that adding a
    // description dropped the item selection.
    scene.selectedItem = 4;
    ASSERT_EQ(AddMeshDescription(presets, 2, L"Fountain", 0, 1, -1, -1, L"Models\\Fountain.x"), 0);
    // With a null name the builder makes one from the number of descriptions already there. One
    // exists at this point, hence "Mesh # 1", and the same number shows up as the identifier.
    ASSERT_EQ(AddMeshDescription(presets, 2, nullptr, 3, 4, 5, 6, L"Models\\Bench.stm"), 0);
    ASSERT_EQ(scene.GetMeshDescCount(), 2);
    const MeshDesc& named = *scene.meshDescs[0];
    const MeshDesc& numbered = *scene.meshDescs[1];
    EXPECT_EQ(named.m_Name, L"Fountain");
    EXPECT_EQ(numbered.m_Name, L"Mesh # 1");
    EXPECT_EQ(numbered.m_Scene, &scene);
    ASSERT_EQ(numbered.GetPartCount(), 1);
    const MeshPart& first = *numbered.m_PartList[0];
    EXPECT_EQ(first.m_FilePath, L"Models\\Bench.stm");
    const Zelta::MaterialDescriptionRecord& pass = *numbered.FirstPass();
    // The four texture arguments do not map one to one onto the slots: from 3, 4, 5, 6 the pass
    // gets 3, 4, 6, -1. The third argument is not among the pass's textures, the fourth lands in
    // slot 2 and the last slot stays -1.
    EXPECT_EQ(pass.m_Textures, (std::array<std::int32_t, 4>{3, 4, 6, -1}));
    EXPECT_EQ(named.FirstPass()->m_Textures, (std::array<std::int32_t, 4>{0, 1, -1, -1}));
    ExpectRows({
        {"kind", numbered.m_Kind, 2},
        {"part count", numbered.GetPartCount(), 1},
        {"selected part", numbered.m_SelectedPart, 0},
        {"selected", numbered.m_Selected, 1},
        {"identifier", numbered.m_Id, 1},
        {"parent", numbered.m_ParentIndex, -1},
        {"copies", numbered.m_Copies, 1},
        {"pass count", numbered.m_RenderPasses.size(), 1},
        {"weight", first.m_Weight, 100.0f},
        {"terminal velocity", first.m_TerminalVelocity, 100.0f},
        {"collision flags", first.m_CollisionFlags, 1},
        {"receives collisions", first.m_ReceivesCollisions, 1},
        {"part scale", first.m_Scale.x, 1.0f},
        {"pass shader value 1", pass.m_Kind, 10},
        {"pass preset", pass.m_PresetIndex, 2},
        {"pass blending", pass.m_AlphaBlendEnable, 1},
        {"pass source blend", pass.m_SrcBlend, 5},
        {"pass destination blend", pass.m_DestBlend, 6},
        {"pass alpha test", pass.m_AlphaTestEnable, 1},
        {"pass alpha reference", pass.m_AlphaRef, 64},
        {"scene's selected description", scene.GetCurrentMeshDesc(), 1},
        {"scene's selected item", scene.selectedItem, -1},
    });

    // The arguments are the scene index, the description index and the path. The reference to the
    // description stays good while parts are added, because the scene's list holds pointers and
    // the description itself does not move.
    ASSERT_EQ(AddMeshPart(2, 1, L"Models\\Lamp.x"), 0);
    ASSERT_EQ(numbered.GetPartCount(), 2);
    const MeshPart& added = *numbered.m_PartList[1];
    EXPECT_EQ(added.m_FilePath, L"Models\\Lamp.x");
    ExpectRows({
        {"added collision flags", added.m_CollisionFlags, 2},
        {"added weight", added.m_Weight, 100.0f},
        {"selected part", numbered.m_SelectedPart, 1},
    });

    // No scene there, no description there: nothing is added.
    EXPECT_EQ(AddMeshDescription(presets, 0, nullptr, -1, -1, -1, -1, L"x"), E_FAIL);
    EXPECT_EQ(AddMeshDescription(presets, 25, nullptr, -1, -1, -1, -1, L"x"), E_FAIL);
    // Scene 2 exists but holds descriptions 0 and 1, so index 2 is the first one out of range.
    EXPECT_EQ(AddMeshPart(2, 2, L"x"), E_FAIL);
    EXPECT_EQ(scene.GetMeshDescCount(), 2);
}

// Freeing a description frees each of its parts' records and geometry once (the sanitizer build
// checks it).
TEST_F(SceneBuilders, FreeingADescriptionFreesEveryRecordOnce) {
    // This description is not put into the scene's list; otherwise TearDown would free it a second
    // time.
    auto* desc = new MeshDesc();
    desc->AddRenderPass();
    desc->AddRenderPass();
    desc->m_Keyframes.resize(3);
    for (int p = 0; p < 3; ++p) {
        MeshPart& part = desc->AddPart();
        // The joint, emitter, light and audio lists hold unique pointers and so own their records,
        // while the value list holds plain numbers. One entry in each makes the freeing code pass
        // through every kind of list filled here.
        part.m_JointList.push_back(std::make_unique<Zelta::PhysicsJoint>());
        part.m_EmitterList.push_back(std::make_unique<Zelta::EmitterAttachment>());
        part.m_LightList.push_back(std::make_unique<Zelta::zeSceneLight>());
        part.m_AudioList.push_back(std::make_unique<Zelta::AudioAttachment>());
        part.m_ValueList.push_back(7);
        // A level with vertices but no indices is freed all the same.
        part.m_Levels[0].vertices.resize(4);
        part.m_Levels[1].vertices.resize(3);
        part.m_Levels[1].indices = {0, 1, 2};
    }
    FreeMeshDesc(desc);
    // A null description has to be accepted; the call only needs to return.
    FreeMeshDesc(nullptr);
}

// Renaming a scene material renames the descriptions that named it, and no other.
TEST_F(SceneBuilders, RenamingAMaterialRenamesItsDescriptions) {
    // The materials are made with new because TearDown deletes whatever the scene's material list
    // holds.
    for (const wchar_t* name : {L"Stone", L"Wood"}) {
        auto* material = new Zelta::MaterialDescriptionRecord();
        material->m_Name = name;
        scene.materials.push_back(material);
    }
    // The names cover one material used twice, one used once, and "stone", which differs from
    // "Stone" only in case. The expected list keeps "stone", so the match between description and
    // material is case sensitive.
    for (const wchar_t* material : {L"Stone", L"Wood", L"stone", L"Stone"}) {
        auto* desc = new MeshDesc();
        desc->m_MaterialName = material;
        scene.meshDescs.push_back(desc);
    }
    EXPECT_TRUE(RenameSceneMaterial(scene, 0, L"Granite"));
    EXPECT_EQ(scene.materials[0]->m_Name, L"Granite");
    std::vector<std::wstring> names;
    for (MeshDesc* desc : scene.meshDescs) names.push_back(desc->m_MaterialName);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Granite", L"Wood", L"stone", L"Granite"}));
    // With two materials, index 2 is just past the end and -1 just before the start; both are
    // refused with false.
    EXPECT_FALSE(RenameSceneMaterial(scene, 2, L"Glass"));
    EXPECT_FALSE(RenameSceneMaterial(scene, -1, L"Glass"));
}

// The five groups hold 13, 5, 3, 1 and 1 presets; kind codes 0, 1, 2, 5 and 6 select them, any
// other code and any index past the group's slots change nothing; a slot past the count copies
// zeros.
TEST(ShaderPresets, KindCodesSelectTheGroupsAndIndicesStayInside) {
    const ShaderPresetTable presets;
    std::vector<std::int32_t> counts;
    for (const auto& group : presets.groups) counts.push_back(group.count);
    EXPECT_EQ(counts, (std::vector<std::int32_t>{13, 5, 3, 1, 1}));
    // Index 12 is the last filled slot of the first group, which has 13 presets.
    EXPECT_EQ(presets.groups[0].slots[12].name, L"Bumped with Mask");
    EXPECT_EQ(presets.groups[2].slots[0].name, L"Tex 1, Dir 1");

    // Each row gives a kind code, a slot index, whether the pass may change, and the expected
    // kind, shader value 2, shader value 3 and texture count in that order. Kind codes are not
    // group positions: codes 5 and 6 select the fourth and fifth group.
    const struct {
        std::int32_t kind, index;
        bool changes;
        std::array<std::int32_t, 4> values;
    } cases[] = {
        {0, 2, true, {10, -1, 5, 2}},
        {1, 0, true, {7, -1, 0, 1}},
        {2, 0, true, {8, -1, 0, 1}},
        {5, 0, true, {4, -1, 5, 2}},
        {6, 0, true, {5, -1, 5, 2}},
        {3, 0, false, {}},
        {4, 0, false, {}},
        {7, 0, false, {}},
        {0, 19, true, {0, 0, 0, 0}},
        {1, 9, true, {0, 0, 0, 0}},
        {0, 20, false, {}},
        {1, 10, false, {}},
        {6, -1, false, {}},
    };
    // The last rows walk the slot limits. Group 0 counts 13 presets but has 20 slots, so index 19
    // is accepted and copies zeros while 20 is refused; group 1 has ten slots, so 9 is accepted
    // and 10 is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " index " << c.index);
        Zelta::MaterialDescriptionRecord pass;
        // Five different values that no preset in the table uses, so a pass that was only partly
        // written shows up as clearly as one that was wrongly changed.
        pass.m_Kind = 99;
        pass.m_ShaderValue2 = 98;
        pass.m_ShaderValue3 = 97;
        pass.m_TextureCount = 96;
        pass.m_PresetIndex = 95;
        // The result is 0 for refused codes and indices as well, so a caller cannot learn from it
        // whether the pass changed.
        EXPECT_EQ(SetRenderPassMaterial(pass, c.index, presets, c.kind), 0);
        const std::array<std::int32_t, 4> values{pass.m_Kind, pass.m_ShaderValue2, pass.m_ShaderValue3,
                                                 pass.m_TextureCount};
        if (c.changes) {
            EXPECT_EQ(values, c.values);
            // The pass remembers the index inside its group, not a number across all groups, so
            // kind and index are needed together to find the preset again.
            EXPECT_EQ(pass.m_PresetIndex, c.index);
        } else {
            EXPECT_EQ(values, (std::array<std::int32_t, 4>{99, 98, 97, 96}));
            EXPECT_EQ(pass.m_PresetIndex, 95);
        }
    }
}

// Selections start at -1, meaning nothing is selected, while the material index starts at 0. State
// and object differ in scale, 10 against 1, but share part type 1. The object lists start empty,
// so they have to be sized before one of them is reached by its index.
TEST(BuilderRecords, DefaultsOfTheStateAndItsObjects) {
    const BuilderState state;
    const EditorInstanceRecord object;
    ExpectRows({
        {"first word", state.m_Unused, -1},
        {"mode", state.m_Mode, 0},
        {"current list", state.m_CurrentList, 0},
        {"material", state.m_MaterialIndex, 0},
        {"selected mesh", state.m_SelectedMesh, -1},
        {"selected part", state.m_SelectedPart, -1},
        {"selected item", state.m_SelectedItem, -1},
        {"scale", state.m_Scale.y, 10.0f},
        {"scale reference", state.m_ScaleRef.z, 10.0f},
        {"texture scale", state.m_TextureScale[1], 1.0f},
        {"object type", state.m_ObjectType, 0},
        {"part type", state.m_PartType, 1},
        {"object lists", state.m_ObjectLists.size(), 0},
        {"object material", object.m_MaterialIndex, 0},
        {"object scale", object.m_Scale.x, 1.0f},
        {"object texture scale", object.m_TextureScale[0], 1.0f},
        {"object type", object.m_ObjectType, 0},
        {"object part type", object.m_PartType, 1},
    });
    EXPECT_EQ(object.m_pMesh, nullptr);
    EXPECT_EQ(object.m_SourceDesc, nullptr);
    EXPECT_EQ(state.m_TrainFollower, nullptr);
}

// A copy takes the values and its own object lists; the follow spline of an imported train
// stays with the state that has it.
TEST(BuilderRecords, ACopyHasItsOwnListsButNotTheFollower) {
    BuilderState state;
    state.m_Mode = 2;
    state.m_Rotation = {0.5f, 0, 0};
    // A new state has no lists, so they are sized to the list count first; indexing the clipboard
    // without this would run past an empty vector.
    state.m_ObjectLists.resize(BuilderState::kListCount);
    state.m_ObjectLists[BuilderState::kClipboard].resize(2);
    // Only a recognisable address for the comparisons below. There is no spline behind it, so it
    // must not be followed or deleted.
    auto* follower = reinterpret_cast<Zelta::Spline::zeIFollowSpline*>(&state);
    state.m_TrainFollower = follower;

    BuilderState copy(state);
    EXPECT_EQ(copy.m_Mode, 2);
    EXPECT_EQ(copy.m_Rotation.x, 0.5f);
    EXPECT_EQ(copy.m_TrainFollower, nullptr);
    // One value is changed and one record is removed in the copy. The original must still have two
    // records with part type 1, which would fail if the two states shared their lists.
    copy.m_ObjectLists[BuilderState::kClipboard][0].m_PartType = 7;
    copy.m_ObjectLists[BuilderState::kClipboard].pop_back();
    EXPECT_EQ(state.m_ObjectLists[BuilderState::kClipboard].size(), 2u);
    EXPECT_EQ(state.m_ObjectLists[BuilderState::kClipboard][0].m_PartType, 1);

    // Assignment leaves the target's follower as it was, whatever the source has: a new state
    // stays at null, and the first state keeps its own pointer although the copy's is null. The
    // lists do come over, so the first state's clipboard shrinks from two records to one.
    BuilderState other;
    other = copy;
    state = copy;
    EXPECT_EQ(state.m_TrainFollower, follower);
    EXPECT_EQ(other.m_TrainFollower, nullptr);
    EXPECT_EQ(state.m_ObjectLists[BuilderState::kClipboard].size(), 1u);
}

// Destroying a copy frees its own lists only: the engine objects its records point to are their
// managers', and the state copied from still points to them.
TEST(BuilderRecords, DestroyingACopyLeavesTheEngineObjects) {
    // Stand-ins never made with new: a delete of one would fail at once.
    alignas(16) std::array<std::uint8_t, 64> mesh{}, instance{};
    BuilderState state;
    state.m_ObjectLists.resize(BuilderState::kListCount);
    EditorInstanceRecord record;
    record.m_pMesh = reinterpret_cast<Zelta::Mesh::zeIStaticMesh*>(mesh.data());
    // Both instance pointers name the same object, so code that released each of them would
    // release it twice.
    record.m_pInstance = record.m_pInstance2 = reinterpret_cast<Zelta::zeIInstance*>(instance.data());
    state.m_ObjectLists[BuilderState::kCone].push_back(record);
    {
        // Two more states live in this block, one made by copy construction and one by assignment,
        // each with two records that hold the same pointers. Both are destroyed at the closing
        // brace, before the original is looked at.
        BuilderState copy(state);
        copy.m_ObjectLists[BuilderState::kCone].push_back(record);
        BuilderState assigned;
        assigned = copy;
    }
    // The extra record went into the copy's list, so the original still has exactly one.
    ASSERT_EQ(state.m_ObjectLists[BuilderState::kCone].size(), 1u);
    EXPECT_EQ(state.m_ObjectLists[BuilderState::kCone][0].m_pMesh, record.m_pMesh);
    EXPECT_EQ(state.m_ObjectLists[BuilderState::kCone][0].m_pInstance2, record.m_pInstance2);
}

// The stored image is 188 bytes: name, the two counters and the bytes after them; the members
// follow it elsewhere.
TEST(CompoundMeshRecords, ImageRoundTrips) {
    Zelta::CompoundMeshRecord record;
    record.m_Name = L"Scenery # 3";
    record.m_ChildCounter = 2;
    record.m_LinkCounter = 5;
    // This is the very last byte of the image: the counters sit at 100 and 104, the bytes after
    // them start at 108, and 108 + 79 = 187. Getting it back shows that the whole tail is stored.
    record.m_Reserved108[79] = 0xAB;
    // The members are filled to show that they stay out of the image: its size does not grow, and
    // the record read back has none.
    record.m_Members = {{0, 4}, {-1, 6}};
    sys::os::BinaryWriter writer;
    record.WriteImage(writer);
    const std::vector<std::uint8_t> bytes = writer.Take();
    ASSERT_EQ(bytes.size(), Zelta::CompoundMeshRecord::kImageSize);
    // The counters are stored with the lowest byte first, so a small value can be read from the
    // first byte of its field.
    EXPECT_EQ(bytes[100], 2);
    EXPECT_EQ(bytes[104], 5);

    Zelta::CompoundMeshRecord read;
    sys::os::BinaryReader reader(bytes);
    ASSERT_TRUE(read.ReadImage(reader));
    EXPECT_EQ(read.m_Name, L"Scenery # 3");
    EXPECT_EQ(read.m_LinkCounter, 5);
    EXPECT_EQ(read.m_Reserved108[79], 0xAB);
    EXPECT_TRUE(read.m_Members.empty());
    // The search goes by the second number of a member. Looking for 6 finds the pair {-1, 6},
    // whose material index is -1, and a number that no member has gives null.
    ASSERT_NE(record.FindMember(6), nullptr);
    EXPECT_EQ(record.FindMember(6)->materialIndex, -1);
    EXPECT_EQ(record.FindMember(5), nullptr);

    // An image one byte short is refused, and the counter set beforehand is still 9, so a failed
    // read does not overwrite it.
    sys::os::BinaryReader shortReader(bytes.data(), bytes.size() - 1);
    Zelta::CompoundMeshRecord untouched;
    untouched.m_ChildCounter = 9;
    EXPECT_FALSE(untouched.ReadImage(shortReader));
    EXPECT_EQ(untouched.m_ChildCounter, 9);
}

// Unnamed descriptions take the scene's count; each record under a part is named by its kind and
// the part's count before it, and becomes the part's selected one.
TEST_F(SceneBuilders, PartRecordsAreNamedByTheirCounterAndSelected) {
    // Named descriptions count as well: after four of them the unnamed fifth becomes "Mesh # 4",
    // the same number as its index in the list.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(AddMeshDescription(presets, 2, L"x", -1, -1, -1, -1, L"x"), 0);
    ASSERT_EQ(AddMeshDescription(presets, 2, nullptr, -1, -1, -1, -1, L"x"), 0);
    EXPECT_EQ(scene.meshDescs[4]->m_Name, L"Mesh # 4");
    EXPECT_EQ(scene.GetMeshDescCount(), 5);
    MeshPart& part = *scene.meshDescs[4]->m_PartList[0];

    // Each row pairs a builder function with a way to read back the name of its i-th record and
    // the address of the part's matching selection. The addresses stay valid because the part is
    // not moved or freed during the test.
    const struct {
        const char* kind;
        std::int32_t (*add)(std::int32_t, std::int32_t, std::int32_t);
        std::function<std::wstring(std::size_t)> name;
        const std::int32_t* selected;
    } kinds[] = {
        {"emitter", &AddPartEmitter, [&](std::size_t i) { return part.m_EmitterList[i]->m_Name; }, &part.m_SelectedEmitter},
        {"joint", &AddPartJoint, [&](std::size_t i) { return part.m_JointList[i]->m_Name; }, &part.m_SelectedJoint},
        {"light", &AddPartLight, [&](std::size_t i) { return part.m_LightList[i]->name; }, &part.m_SelectedLight},
        {"audio", &AddPartAudio, [&](std::size_t i) { return part.m_AudioList[i]->m_Name; }, &part.m_SelectedAudio},
    };
    // In the same order as the rows above; the loop uses one index for both.
    const wchar_t* words[] = {L"Particle Emitter # ", L"Physics Joint # ", L"Light # ", L"Audio # "};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(kinds[k].kind);
        for (int i = 0; i < 3; ++i) {
            // Every kind must start at 0 again, although the part already holds records of the
            // kinds before it, so the numbering comes from that kind's own list.
            ASSERT_EQ(kinds[k].add(2, 4, 0), 0);
            EXPECT_EQ(kinds[k].name(static_cast<std::size_t>(i)), words[k] + std::to_wstring(i));
            EXPECT_EQ(*kinds[k].selected, i);
        }
        EXPECT_EQ(kinds[k].add(2, 4, 1), E_FAIL);  // no such part
        EXPECT_EQ(kinds[k].add(2, 5, 0), E_FAIL);  // no such description
    }
    const Zelta::zeSceneLight& light = *part.m_LightList[0];
    const float range = light.attenuation;
    // Default values of the first records. The light's first attenuation value, 0.025, is the
    // inverse of its range, 1 / 40.
    ExpectRows({
        {"light range", range, 40.0f},
        {"light direction z", light.description.direction.z, 1.0f},
        {"light up y", light.description.up.y, 1.0f},
        {"light colour", light.description.colour.x, 1.0f},
        {"light attenuation 0", light.description.attenuation.x, 0.025f},
        {"light attenuation 2", light.description.attenuation.z, 0.0f},
        {"emitter start mode", part.m_EmitterList[0]->m_StartMode, 1},
        {"audio far", part.m_AudioList[0]->m_MaxDistance, 100.0f},
    });
}

// A part takes at most 50 joints. The refused one must leave the list and the selection alone and
// report exactly one message.
TEST_F(SceneBuilders, TheFiftyFirstJointIsRefused) {
    ASSERT_EQ(AddMeshDescription(presets, 2, nullptr, -1, -1, -1, -1, L"x"), 0);
    // Takes the error messages for the rest of the test, so that they can be counted and read.
    sys::os::RecordingErrorSink sink;
    sys::os::ScopedErrorSink scope(sink);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(AddPartJoint(2, 0, 0), 0) << i;
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(AddPartJoint(2, 0, 0), E_FAIL);
    const MeshPart& part = *scene.meshDescs[0]->m_PartList[0];
    EXPECT_EQ(part.m_JointList.size(), 50u);
    // Still the index of the fiftieth joint: the failed call did not move the selection.
    EXPECT_EQ(part.m_SelectedJoint, 49);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, L"Joint list table full");
    EXPECT_EQ(sink.messages[0].caption, L"Error");
}

// Stored paths are lower case, and the root is cut off without regard to case, but only where a
// whole folder name ends: "DataMore" does not count as lying under "Data". Under the root, a path
// beginning with textures, system or paths is not custom, and "texturesextra" passes too, so the
// beginning is enough. Paths outside the root are kept in full and marked custom.
TEST_F(SceneBuilders, SceneTexturesAreRelativeToTheDataRootAndCustomOutsideItsFolders) {
    const std::wstring root = L"/opt/Zelta/Data";
    const struct {
        const wchar_t* path;
        const wchar_t* stored;
        std::int32_t custom;
    } cases[] = {
        {L"/opt/Zelta/Data/Textures/Grass.PNG", L"textures/grass.png", 0},
        {L"/OPT/zelta/DATA/system/Arrow.dds", L"system/arrow.dds", 0},
        {L"/opt/Zelta/Data/Paths/Stone.png", L"paths/stone.png", 0},
        {L"/opt/Zelta/Data/TexturesExtra/a.png", L"texturesextra/a.png", 0},
        {L"/opt/Zelta/Data/Custom/Wall.png", L"custom/wall.png", 1},
        {L"/opt/Zelta/DataMore/Textures/a.png", L"/opt/zelta/datamore/textures/a.png", 1},
        {L"/home/me/Textures/b.png", L"/home/me/textures/b.png", 1},
    };
    for (const auto& c : cases) {
        const std::int32_t index = AddSceneTexture(c.path, 2, root);
        // The result is the index of the new entry, which is always appended at the end.
        ASSERT_EQ(index, static_cast<std::int32_t>(scene.textures.size()) - 1);
        const Zelta::SceneTexture& t = *scene.textures.back();
        EXPECT_EQ(t.m_Path, c.stored) << sys::os::WideToUtf8(c.path);
        EXPECT_EQ(t.m_Custom, c.custom) << sys::os::WideToUtf8(c.path);
        EXPECT_EQ(t.m_ScaleU, 1.0f);
        EXPECT_EQ(t.m_ScaleV, 1.0f);
    }
    // Without a scene the result is -1 and not E_FAIL, since this builder returns an index.
    EXPECT_EQ(AddSceneTexture(L"/x.png", 0, root), -1);
    // TearDown frees only descriptions and materials, so the textures are deleted here.
    for (Zelta::SceneTexture* t : scene.textures) delete t;
    scene.textures.clear();
}

}  // namespace
