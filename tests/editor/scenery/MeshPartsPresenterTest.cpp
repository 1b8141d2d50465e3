// What the mesh pane's "Parts" page shows, read from scene records without a window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/scenery/MeshPartsPresenter.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/PhysicsJoint.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/builder/MeshPartsPage.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "sys/os/ErrorSink.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/MeshSceneFixture.h"
#include "tests/game/ServiceSpies.h"

namespace {

using Zelta::MeshDesc;

class PartsPresenter : public meshtest::MeshSceneTest<> {
protected:
    void TearDown() override {
        for (auto* set : scene.records1808) delete set;
        scene.records1808.clear();
        MeshSceneTest::TearDown();
    }
    MeshDesc& Desc(const wchar_t* name, const wchar_t* file) {
        EXPECT_EQ(AddMeshDescription(presets, 1, name, 0, -1, -1, -1, file), 0);
        return *scene.meshDescs.back();
    }
    void AnimationSet(const char16_t* name) {
        auto* set = new Zelta::RawRecord<1808>();
        std::memcpy(set->bytes.data(), name, std::char_traits<char16_t>::length(name) * 2);
        scene.records1808.push_back(set);
    }

    sys::os::RecordingErrorSink sink;
    sys::os::ScopedErrorSink scopedSink{sink};
};

// Without a description, or with a current part outside the list, every section shows cleared:
// the view then disables its controls and empties its lists.
TEST_F(PartsPresenter, MissingDescriptionOrPartShowsTheSectionsCleared) {
    EXPECT_FALSE(ReadPartsPage().filled) << "no description";
    MeshDesc& desc = Desc(L"Box", L"Models\\Box.x");
    scene.SetCurrentMeshDesc(0);
    for (const std::int32_t bad : {-1, 1, 7}) {
        desc.m_SelectedPart = bad;
        const PartsPageState state = ReadPartsPage();
        EXPECT_FALSE(state.filled) << bad;
        EXPECT_TRUE(state.parts.empty());
        EXPECT_FALSE(state.gravity.has_value()) << "the box keeps its state";
        EXPECT_FALSE(state.bonesId.has_value()) << "the field keeps its text";
        EXPECT_EQ(state.partType, -1);
    }
}

// A new part: its file name then "<Add Part>", weight and terminal velocity 100, its collision
// bits on their boxes (0x01 and 0x10 have none), receives collisions, shape "Unassigned", mass 1,
// gravity on, no joint and no joint controls; a static mesh's bones data stays off.
TEST_F(PartsPresenter, ANewPartShowsItsDefaults) {
    Desc(L"Box", L"Models\\Sub\\box.x");
    scene.SetCurrentMeshDesc(0);
    PartsPageCurrentPart()->m_CollisionFlags = 0x01 | 0x10 | 0x20 | 0x04;
    const PartsPageState state = ReadPartsPage();
    ASSERT_TRUE(state.filled);
    EXPECT_EQ(state.parts, (std::vector<std::wstring>{L"box.x", L"<Add Part>"}));
    EXPECT_EQ(state.currentPart, 0);
    EXPECT_EQ(state.weight, L"100");
    EXPECT_EQ(state.terminalVelocity, L"100");
    EXPECT_EQ(state.collision, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_TRUE(state.receivesCollisions);
    EXPECT_FALSE(state.bonesEnabled);
    EXPECT_TRUE(state.animationSets.empty());
    EXPECT_EQ(state.shape, 0);
    EXPECT_EQ(state.mass, L"1");
    EXPECT_EQ(state.gravity, true);
    EXPECT_TRUE(state.joints.empty());
    EXPECT_EQ(state.currentJoint, -1);
    EXPECT_FALSE(state.jointControls);
    EXPECT_EQ(state.partType, 0);
}

// A bones mesh lists the scene's animation sets then "Unassigned" (selected while the part has none
// or one outside the list) and shows its bones ID, "Unassigned" when empty; a new model file for its
// only part clears both.
TEST_F(PartsPresenter, BonesDataOfABonesMesh) {
    MeshDesc& desc = Desc(L"Rig", L"Models\\Rig.bnm");
    desc.m_Kind = MeshDesc::kBones;
    scene.SetCurrentMeshDesc(0);
    AnimationSet(u"Walk");
    AnimationSet(u"Run");
    const struct {
        std::int32_t set;
        const wchar_t* bonesId;
        std::int32_t shown;
        const wchar_t* idText;
    } cases[] = {{-1, L"", 2, L"Unassigned"}, {1, L"Spine", 1, L"Spine"}, {5, L"", 2, L"Unassigned"}};
    for (const auto& c : cases) {
        desc.m_PartList[0]->m_BonesRig = c.set;
        desc.m_BonesId = c.bonesId;
        const PartsPageState state = ReadPartsPage();
        EXPECT_TRUE(state.bonesEnabled);
        EXPECT_EQ(state.animationSets, (std::vector<std::wstring>{L"Walk", L"Run", L"Unassigned"}));
        EXPECT_EQ(state.animationSet, c.shown) << c.set;
        EXPECT_EQ(state.bonesId, std::wstring(c.idText));
    }

    desc.m_PartList[0]->m_BonesRig = 1;
    desc.m_BonesId = L"Spine";
    ASSERT_TRUE(SetPartModelFile(L"/elsewhere/Other.bnm", L"/data"));
    const PartsPageState state = ReadPartsPage();
    EXPECT_EQ(state.animationSet, 2);
    EXPECT_EQ(state.bonesId, std::wstring(L"Unassigned"));
}

// With a current joint the joint controls are on: its type, its target text and the six
// components as "%5.1f".
TEST_F(PartsPresenter, TheCurrentJointFillsTheJointControls) {
    Desc(L"Box", L"Models\\Box.x");
    scene.SetCurrentMeshDesc(0);
    ASSERT_TRUE(AddJointToCurrentPart());
    Zelta::PhysicsJoint& joint = *PartsPageCurrentPart()->m_JointList[0];
    joint.m_Type = 7;
    joint.m_Position = Zelta::Vec3(1.0f, -2.5f, 100000.0f);
    PartsPageState state = ReadPartsPage();
    EXPECT_EQ(state.joints, std::vector<std::wstring>{L"Physics Joint # 0"});
    EXPECT_EQ(state.currentJoint, 0);
    EXPECT_TRUE(state.jointControls);
    EXPECT_EQ(state.jointType, 3) << "any other type shows \"Fixed\"";
    EXPECT_EQ(state.target, L"Unassigned");
    EXPECT_EQ(state.components,
              (std::array<std::wstring, 6>{L"  1.0", L" -2.5", L"100000.0", L"  0.0", L"  0.0", L"  1.0"}));

    joint.m_TargetDescription = 0;
    joint.m_TargetPart = 0;
    joint.m_TargetItem = 0;
    EXPECT_EQ(ReadPartsPage().target, L"Box Part # 0");
}

TEST(PartsPresenterFields, WholeNumbersReadAsTheFieldsDo) {
    const struct {
        const wchar_t* text;
        std::int64_t value;
    } cases[] = {{L"250", 250}, {L"abc", 0}, {L"", 0}, {L"-5", -5}, {L"  12.7", 12}, {L"100000.0", 100000}};
    for (const auto& c : cases) EXPECT_EQ(ReadWholeNumber(c.text), c.value) << std::wstring(c.text).size();
}

}  // namespace
