/*
 * Loads the generated two-bone guest model and its sway clip from the folder named by
 * ZELTA_DATA_DIR and poses the model through a rig. The rig finds the clip by way of the part's
 * clip map and a small library that offers just that clip. The check then reads the bone matrices.
 * Without the variable or the built model the test is skipped, not failed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <array>
#include <memory>
#include <vector>

#include "engine/mesh/skinned/AnimationSequenceTable.h"
#include "engine/mesh/skinned/BonesAnimation.h"
#include "engine/mesh/skinned/BonesLibrary.h"
#include "engine/mesh/skinned/BonesMeshFile.h"
#include "engine/mesh/skinned/BonesRig.h"
#include "engine/mesh/skinned/DescBonesAnimation.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta::Mesh {
namespace {

// The clip is borrowed, so it must stay alive as long as the library. Sequence indices outside the
// table and clip indices other than 0 give null.
class OneClip : public zeIBonesLibrary {
public:
    explicit OneClip(const zeIBonesAnimation* clip) : m_Clip(clip) { FillBuiltInSequences(m_Sequences); }
    const AnimationSequence* GetAnimationSequence(int index) const override {
        return index >= 0 && index < kAnimationSequenceCount ? &m_Sequences[static_cast<size_t>(index)] : nullptr;
    }
    const zeIBonesAnimation* GetBonesAnimation(int index) const override { return index == 0 ? m_Clip : nullptr; }

private:
    const zeIBonesAnimation* m_Clip;
    std::array<AnimationSequence, kAnimationSequenceCount> m_Sequences;
};

class SampleData : public testing::EngineTest {};

// The generated guest column and its sway load and animate: the top row's bone leans.
TEST_F(SampleData, GuestColumnSways) {
    const char* data = std::getenv("ZELTA_DATA_DIR");
    if (!data) GTEST_SKIP() << "no data folder";
    const std::filesystem::path bones = std::filesystem::path(data) / "Models" / "Bones";
    if (!std::filesystem::exists(bones / "Guest.bnm")) GTEST_SKIP() << "the sample data are not built";

    zeBonesMeshPart part((bones / "Guest.bnm").wstring(), {0, 0, 0}, -1);
    ASSERT_EQ(zeBonesMeshFile::Load(part), 1);
    EXPECT_EQ(part.boneCount, 2);
    EXPECT_EQ(part.triangleCount, 4);
    zeDescBonesAnimation record(L"Guest Sway", (bones / "GuestSway.ban").wstring());
    zeBonesAnimation sway(&record);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(sway.GetTracks().size(), 2u);

    OneClip library(&sway);
    // Entry 0 of the map names library clip 0, the one index OneClip answers.
    part.clipMap->animation[0] = 0;
    zeBonesRig rig(L"Guest BonesRig", part.boneCount, &library);
    ASSERT_EQ(rig.UpdateRig(&part, 1.0f), 1);
    // The hips' bone only bobs (no turn beyond the fixed half turn about y); the spine's leans.
    const sys::math::Mat4& hips = *rig.GetBone(0);
    const sys::math::Mat4& spine = *rig.GetBone(1);
    // A turn about y leaves element [0][1] at zero, so a clearly nonzero value there means a turn
    // about another axis.
    EXPECT_NEAR(hips[0][1], 0.0f, 1e-6f);
    EXPECT_GT(std::fabs(spine[0][1]), 0.1f);
}

}  // namespace
}  // namespace Zelta::Mesh
