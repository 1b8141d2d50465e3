// Bone animations through the mesh manager, and the manager as the rigs' library.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/mesh/skinned/AnimationSequence.h"
#include "engine/mesh/skinned/BonesAnimation.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/MeshManagerBonesLibrary.h"
#include "sys/os/FileIO.h"
#include "tests/sys/os/TempDir.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::Mesh {
namespace {

class BonesLibrary : public testing::MaterialRecordingTest {
protected:
    // A failed ASSERT here stops the test body from running, so tests may use the manager without
    // checking it for null.
    void SetUp() override {
        MaterialRecordingTest::SetUp();
        Start(device);
        manager = zeMeshManager::GetInstance();
        ASSERT_EQ(manager->Init(), 1);
    }
    zeMeshManager* manager = nullptr;
};

TEST_F(BonesLibrary, ManagerCreatesAnimationsAndChecksIndices) {
    zeBonesAnimation::Image image;
    image.duration = 600;
    image.tracks.resize(1);
    image.tracks[0].boneName = "Hips";
    image.tracks[0].positionKeys = {{0, {0, 1, 0}}};
    const ::TempDir temp;
    const std::filesystem::path path = temp.Path() / "library.ban";
    ASSERT_TRUE(sys::os::SaveFileAtomic(path, zeBonesAnimation::Write(image), nullptr));

    zeIBonesAnimation* walk = manager->CreateBonesAnimation(L"Walk", path.wstring(), 0, nullptr);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetDuration(), 600.0f);
    EXPECT_EQ(manager->GetBonesAnimationCount(), 1);
    EXPECT_EQ(manager->FindBonesAnimation(L"Walk"), walk);

    // The library takes no arguments, yet it must return the very object that the manager created
    // above.
    const zeMeshManagerBonesLibrary library;
    EXPECT_EQ(library.GetBonesAnimation(0), walk);
    // One animation exists, so only index 0 is in range; an index past the end and a negative one
    // both give null.
    EXPECT_EQ(library.GetBonesAnimation(1), nullptr);
    EXPECT_EQ(library.GetBonesAnimation(-1), nullptr);
    ASSERT_NE(library.GetAnimationSequence(8), nullptr);
    // Sequence 8 has two clips and its second is animation 0, so 0 is a real clip index here, not
    // a sign of an empty slot. The table answers for 113 but gives null at 114.
    EXPECT_EQ(library.GetAnimationSequence(8)->clipCount, 2);
    EXPECT_EQ(library.GetAnimationSequence(8)->clips[1], 0);
    EXPECT_EQ(library.GetAnimationSequence(113)->clips[0], 23);
    EXPECT_EQ(library.GetAnimationSequence(114), nullptr);

    // A clip map that still names a deleted animation finds nothing instead of a stale object.
    EXPECT_NE(manager->DeleteBonesAnimation(walk, 0), 0);
    // The same library object is asked again after the deletion, so its answer has to follow the
    // manager's current state.
    EXPECT_EQ(library.GetBonesAnimation(0), nullptr);
}

}  // namespace
}  // namespace Zelta::Mesh
