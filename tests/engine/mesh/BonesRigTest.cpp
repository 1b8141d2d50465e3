/*
 * Drives a bones rig frame by frame over a small skinned mesh and checks the bone matrices, clip
 * times and fade state that result. A mesh image with two frames and one bone is written and read
 * back into a part, whose clip map ties each slot to an index in the test's own clip library. The
 * rig is given that library, so slots must be mapped before the updates that play them. Poses and
 * times are compared with values worked out by hand, and a last test checks rows of the built-in
 * sequence table.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/mesh/skinned/AnimationSequenceTable.h"
#include "engine/mesh/skinned/BonesAnimation.h"
#include "engine/mesh/skinned/BonesLibrary.h"
#include "engine/mesh/skinned/BonesMeshFile.h"
#include "engine/mesh/skinned/BonesRig.h"

namespace Zelta::Mesh {
namespace {

using sys::math::Mat4;
using sys::math::Vec3;

// A clip that holds the "Arm" frame at one height for its whole duration.
class HeldClip : public zeIBonesAnimation {
public:
    HeldClip(float duration, float height) : m_Duration(duration) {
        m_Arm.boneName = "Arm";
        // One key at time 0 makes the sampled height independent of clip time, so a change in bone
        // height can only come from switching or blending clips.
        m_Arm.positionKeys = {{0, {0, height, 0}}};
    }
    const std::wstring& GetName() const override { return m_Name; }
    float GetDuration() const override { return m_Duration; }
    // Root has no track here, so it must keep its own frame matrix, which is the identity.
    const BoneTrack* FindTrack(const std::string& name) const override { return name == "Arm" ? &m_Arm : nullptr; }

private:
    std::wstring m_Name = L"Held";
    float m_Duration;
    BoneTrack m_Arm;
};

class Library : public zeIBonesLibrary {
public:
    Library() { FillBuiltInSequences(sequences); }
    const AnimationSequence* GetAnimationSequence(int index) const override {
        return index >= 0 && index < kAnimationSequenceCount ? &sequences[static_cast<size_t>(index)] : nullptr;
    }
    const zeIBonesAnimation* GetBonesAnimation(int index) const override {
        return index >= 0 && index < static_cast<int>(clips.size()) ? clips[static_cast<size_t>(index)].get() : nullptr;
    }
    std::array<AnimationSequence, kAnimationSequenceCount> sequences;
    // The clips sit behind unique_ptr so that the raw pointers handed to the rig stay valid when
    // the vector grows.
    std::vector<std::unique_ptr<HeldClip>> clips;
};

// Root ( Arm ), one bone on the arm whose offset undoes the arm's bind position.
class BonesRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        zeBonesMeshFile::Image image;
        Mat4 bind, offset;
        sys::math::MatrixTranslation(&bind, 1, 0, 0);
        sys::math::MatrixTranslation(&offset, -1, 0, 0);
        image.frames = {{"Root", -1, Mat4{}}, {"Arm", 0, bind}};
        image.bones = {{"Arm", offset}};
        image.palette = {0};
        ASSERT_TRUE(zeBonesMeshFile::Read(zeBonesMeshFile::Write(image), part));
    }
    // Slot s plays a clip of the given duration that holds the arm at the given height.
    void Map(int slot, float duration, float height) {
        // The index is read before the push, so it is the position the new clip is about to take:
        // the first mapped clip gets 0, the second 1.
        part.clipMap->animation[static_cast<size_t>(slot)] = static_cast<std::int32_t>(library.clips.size());
        library.clips.push_back(std::make_unique<HeldClip>(duration, height));
    }
    // The bone's height: the arm's height turned half about y and lifted by 3.33.
    float BoneHeight() const { return (*rig.GetBone(0))[3][1] - 3.33f; }
    // A failed ASSERT leaves only this helper, not the calling test, so the checks after a call
    // still run.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) ASSERT_EQ(rig.UpdateRig(&part, 1.0f), 1);
    }

    zeBonesMeshPart part;
    Library library;
    // Declared after the library whose address it receives, so it is built later and destroyed
    // first.
    zeBonesRig rig{L"Guest BonesRig", 1, &library};
};

TEST_F(BonesRigTest, PosesBonesAsOffsetTimesCombined) {
    Map(0, 1200, 2);
    Run(1);
    Mat4 offset, arm, turn, lift;
    sys::math::MatrixTranslation(&offset, -1, 0, 0);
    sys::math::MatrixTranslation(&arm, 0, 2, 0);
    sys::math::MatrixRotationAxis(&turn, Vec3{0, 1, 0}, 3.14159265f);
    sys::math::MatrixTranslation(&lift, 0, 3.33f, 0);
    // The clip's (0, 2, 0) replaces the arm's bind position of (1, 0, 0) instead of adding to it.
    // The origin goes to (-1, 2, 0) through offset and arm, to (1, 2, 0) through the half turn,
    // and ends at (1, 5.33, 0).
    const Mat4 expected = offset * arm * turn * lift;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR((*rig.GetBone(0))[r][c], expected[r][c], 1e-5f) << r << c;
    EXPECT_EQ(rig.GetTime(), 120.0f);
    EXPECT_EQ(rig.GetBone(1), nullptr);
}

TEST_F(BonesRigTest, PartWithoutSlotZeroIsNeverAnimated) {
    // With -1 in slot 0 the updates still return 1, but the bone stays at identity and time stays
    // at 0, even though slot 1 has a clip and its sequence was accepted.
    part.clipMap->animation[0] = -1;
    Map(1, 1200, 2);
    ASSERT_EQ(rig.PlaySequence(1), 1);
    Run(8);
    EXPECT_EQ(*rig.GetBone(0), Mat4{});
    EXPECT_EQ(rig.GetTime(), 0.0f);
}

TEST_F(BonesRigTest, MissingAnimationFailsTheFrameAndKeepsTheBones) {
    // The library holds no clips at this point, so index 5 gives a null animation. Unlike -1, that
    // makes the update return 0.
    part.clipMap->animation[0] = 5;
    EXPECT_EQ(rig.UpdateRig(&part, 1.0f), 0);
    EXPECT_EQ(*rig.GetBone(0), Mat4{});
}

TEST_F(BonesRigTest, PlaySequenceIgnoresTheCurrentOneAndRequestsDuringAFade) {
    Map(0, 1200, 0);
    // PlaySequence returns 1 for ignored requests as well, so the state and the next sequence have
    // to be read to tell what happened.
    EXPECT_EQ(rig.PlaySequence(0), 1);
    EXPECT_EQ(rig.GetState(), 0);
    EXPECT_EQ(rig.PlaySequence(1), 1);
    EXPECT_EQ(rig.GetNextSequence(), 1);
    EXPECT_EQ(rig.GetRestartNext(), 1);  // from kind 0
    EXPECT_EQ(rig.PlaySequence(3), 1);
    EXPECT_EQ(rig.GetNextSequence(), 1);
    EXPECT_EQ(rig.PlaySequence(500), 1);  // not in the table
    EXPECT_EQ(rig.GetNextSequence(), 1);
}

TEST_F(BonesRigTest, WalkToRunFadesOverFiveFramesAndKeepsThePhase) {
    Map(0, 1200, 0);
    Map(1, 1200, 2);  // walk
    Map(3, 600, 4);   // run
    rig.PlaySequence(1);
    // Five updates complete the fade from sequence 0. The new clip starts at 0, and the two
    // updates that follow add 120 each, giving 240.
    Run(5);
    ASSERT_EQ(rig.GetCurrentSequence(), 1);
    ASSERT_EQ(rig.GetState(), 0);
    Run(2);
    ASSERT_EQ(rig.GetTime(), 240.0f);

    rig.PlaySequence(3);
    EXPECT_EQ(rig.GetRestartNext(), 0);  // kinds 1 and 2 keep the phase
    for (float blend : {0.2f, 0.4f, 0.6f, 0.8f}) {
        Run(1);
        EXPECT_NEAR(rig.GetBlend(), blend, 1e-6f);
        EXPECT_EQ(rig.GetTime(), 240.0f);      // held while fading
        EXPECT_EQ(rig.GetNextTime(), 120.0f);  // 600 / 1200 of the walk's time
        // At a blend of 0.2 the height is 2 * 0.8 + 4 * 0.2 = 2.4.
        EXPECT_NEAR(BoneHeight(), 2 * (1 - blend) + 4 * blend, 1e-4f);
    }
    // The fifth update ends the fade. The run takes over at the 120 it was held at, with no extra
    // advance in that frame.
    Run(1);
    EXPECT_EQ(rig.GetState(), 0);
    EXPECT_EQ(rig.GetCurrentSequence(), 3);
    EXPECT_EQ(rig.GetNextSequence(), -1);
    EXPECT_EQ(rig.GetTime(), 120.0f);
    EXPECT_NEAR(BoneHeight(), 4, 1e-4f);
}

TEST_F(BonesRigTest, TwoClipSequencePlaysItsFirstClipOnceThenLoops) {
    Map(0, 240, 1);  // stand
    Map(8, 240, 3);  // crawl to stand, played faster than one clip per frame
    part.clipMap->rate[8] = 150;
    rig.PlaySequence(8);
    Run(5);
    ASSERT_EQ(rig.GetCurrentSequence(), 8);
    EXPECT_EQ(rig.GetRestartNext(), 1);
    EXPECT_EQ(rig.GetListIndex(), 0);
    EXPECT_EQ(rig.GetTime(), 0.0f);

    // 600 - 240 leaves 360, which is already longer than the second clip, yet an update moves on
    // by one clip at most.
    Run(1);  // 600 ticks: one clip on, the rest carried
    EXPECT_EQ(rig.GetListIndex(), 1);
    EXPECT_EQ(rig.GetTime(), 360.0f);
    EXPECT_NEAR(BoneHeight(), 1, 1e-4f);
    // Slot 0 still has its default rate, so this update adds 120 to 360. The excess over 240 is
    // dropped because the loop restarts at the loop time of 0.
    Run(1);  // 480: past the last clip, back to the loop position at the loop time
    EXPECT_EQ(rig.GetListIndex(), 1);
    EXPECT_EQ(rig.GetTime(), 0.0f);

    rig.Reset();
    EXPECT_EQ(rig.GetCurrentSequence(), 0);
    EXPECT_EQ(*rig.GetBone(0), Mat4{});
}

TEST(AnimationSequenceTable, BuiltInRowsAndClipSlotNames) {
    std::array<AnimationSequence, kAnimationSequenceCount> table;
    FillBuiltInSequences(table);
    // Sequence and clip numbers drift apart after each two-clip row: sequence 22 uses slots 22 and
    // 23, so 23 starts at slot 24. Sequence 113 goes back to slot 23.
    const struct {
        int sequence;
        std::vector<int> clips;
        int loopIndex, kind, group;
        float weight;
    } rows[] = {
        {0, {0}, 0, 0, 0, 1.0f},       {1, {1}, 0, 1, 0, 1.0f},      {7, {7}, 0, 6, 0, 0.0f},
        {8, {8, 0}, 1, 0, 0, 0.0f},    {12, {12, 9}, 1, 0, 1, 0.0f}, {14, {14}, 0, 3, 2, 0.25f},
        {22, {22, 23}, 1, 4, 3, 1.0f}, {23, {24}, 0, 0, 3, 1.0f},    {24, {25}, 0, 0, 3, 0.5f},
        {34, {36, 37}, 1, 7, 5, 0.0f}, {35, {38}, 0, 0, 0, 0.0f},    {36, {39}, 0, 2, 0, 1.0f},
        {92, {95}, 0, 2, 0, 1.0f},     {93, {96}, 0, 8, 6, 1.0f},    {112, {115}, 0, 8, 6, 1.0f},
        {113, {23}, 0, 4, 3, 1.0f},
    };
    for (const auto& row : rows) {
        const AnimationSequence& s = table[static_cast<size_t>(row.sequence)];
        // Fatal on a mismatch, because the loop below indexes the expected clips by the table's
        // own count.
        ASSERT_EQ(s.clipCount, static_cast<int>(row.clips.size())) << row.sequence;
        for (int k = 0; k < s.clipCount; ++k) EXPECT_EQ(s.clips[k], row.clips[static_cast<size_t>(k)]) << row.sequence;
        EXPECT_EQ(s.loopIndex, row.loopIndex) << row.sequence;
        EXPECT_EQ(s.kind, row.kind) << row.sequence;
        EXPECT_EQ(s.group, row.group) << row.sequence;
        EXPECT_EQ(s.weight, row.weight) << row.sequence;
        EXPECT_EQ(s.loopTime, 0.0f);
    }
    EXPECT_EQ(GetClipSlotName(0), L"Stand - Pause");
    EXPECT_EQ(GetClipSlotName(57), L"Fire Weapon - Run Change Weapon");
    EXPECT_EQ(GetClipSlotName(115), L"Fly - Pause");
    EXPECT_EQ(GetClipSlotName(116), L"");
}

}  // namespace
}  // namespace Zelta::Mesh
