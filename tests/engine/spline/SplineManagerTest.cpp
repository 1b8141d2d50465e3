// The spline manager: registries by name and world, reset and shut-down, spline sets and
// spline-point files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/spline/SplineSet.h"
#include "sys/os/BinaryWriter.h"
#include "tests/engine/spline/SplineFixture.h"

namespace Zelta::testing {
namespace {

namespace fs = std::filesystem;
using Spline::zeISplineSet;

// Adds a temporary spline-point file to the spline fixture. A test that calls WriteFile leaves its
// path in the file member, and tear-down removes it even when the test failed.
class SplineManagerTest : public SplineTest {
protected:
    void TearDown() override {
        std::error_code ignored;
        // The error-code overload does not throw, so a file that can't be removed still lets the
        // base tear-down run.
        if (!file.empty()) fs::remove(file, ignored);
        SplineTest::TearDown();
    }
    std::wstring WriteFile(const std::vector<std::uint8_t>& bytes) {
        // The process id keeps test processes running side by side apart. Repeated calls in one
        // process share the path, and opening the stream truncates the old content, so one removal
        // at the end is enough.
        file = fs::temp_directory_path() / ("zelta_points_" + std::to_string(::getpid()) + ".bin");
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The stream's destructor flushes and closes the file on return, before the caller hands
        // the path to the manager.
        return file.wstring();
    }
    // One set holding one spline of three points.
    static std::vector<std::uint8_t> ThreePoints() {
        sys::os::BinaryWriter w;
        // Layout: number of sets, number of splines, the group's float value, number of points,
        // then nine floats a point. That makes 4 * 4 + 27 * 4 = 124 bytes here.
        w.WriteI32(1);
        w.WriteI32(1);
        w.WriteF32(2.5f);
        w.WriteI32(3);
        // A point is its position, its incoming point and its outgoing point, all absolute. Point
        // 1 sits at x = 10 with its neighbours at 8 and 12.
        const float points[3][9] = {
            {0, 0, 0, 0, -2, 0, 0, 4, 0}, {10, 0, 0, 8, 0, 0, 12, 0, 0}, {20, 5, 0, 20, 3, 0, 20, 7, 0}};
        for (const auto& p : points)
            for (float f : p) w.WriteF32(f);
        return w.Take();
    }
    fs::path file;
};

TEST_F(SplineManagerTest, FreshManagerAndRegistriesByName) {
    EXPECT_EQ(manager->GetName(), L"SplineManager");
    EXPECT_EQ(manager->GetSplineCount(), 0);
    EXPECT_EQ(manager->GetSplineSetCount(), 0);
    EXPECT_EQ(manager->GetBezierBasis(), kBezierBasis);

    zeISpline* spline = manager->CreateSpline(L"Track", nullptr, nullptr, 0, nullptr);
    ASSERT_NE(spline, nullptr);
    // A name already in the registry gives back the existing spline instead of a second one, so
    // tests must use distinct names to get distinct splines.
    EXPECT_EQ(manager->CreateSpline(L"Track", nullptr, nullptr, 0, nullptr), spline);
    EXPECT_EQ(manager->FindSpline(L"Track"), spline);
    // Lookup by name is case-sensitive.
    EXPECT_EQ(manager->FindSpline(L"track"), nullptr);
    zeISplineSet* set = manager->CreateSplineSet(L"Set", 0, nullptr);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(manager->GetSplineSet(0), set);
    EXPECT_EQ(manager->GetSplineSet(1), nullptr);
    // Each kind has its own registry.
    EXPECT_EQ(manager->FindSplineSet(L"Track"), nullptr);
    EXPECT_EQ(manager->FindFollowSpline(L"Set"), nullptr);
    set->AddGroup(spline, 4.5f);
    ASSERT_EQ(set->GetGroupCount(), 1);
    EXPECT_EQ(set->GetGroup(0)->GetSpline(), spline);
    EXPECT_EQ(set->GetGroup(0)->GetValue(), 4.5f);

    // A deferred creation is queued and yields null.
    EXPECT_EQ(manager->CreateSpline(L"Later", nullptr, nullptr, 1, nullptr), nullptr);
    EXPECT_EQ(manager->FindSpline(L"Later"), nullptr);
    // The root's update carries out the queued creation, and from then on the spline can be found
    // by name.
    Root::GetInstance()->Update();
    EXPECT_NE(manager->FindSpline(L"Later"), nullptr);

    // Deleting a set leaves its splines.
    manager->DeleteSplineSet(set, 0);
    EXPECT_EQ(manager->GetSplineSetCount(), 0);
    EXPECT_EQ(manager->FindSpline(L"Track"), spline);
    manager->DeleteSpline(spline, 0);
    EXPECT_EQ(manager->FindSpline(L"Track"), nullptr);
    // The spline left is the one created late, "Later".
    EXPECT_EQ(manager->GetSplineCount(), 1);
}

TEST_F(SplineManagerTest, LoadWorldResetAndShutdown) {
    Root* root = Root::GetInstance();
    root->SetWorldName(L"Park");
    manager->CreateSpline(L"Mine", nullptr, nullptr, 0, nullptr);
    manager->CreateSplineSet(L"MySet", 0, nullptr);
    // An object belongs to the world whose name was set when it was created. "Mine" and "MySet"
    // belong to Park, "Theirs" to Other, and the name goes back to Park before the unload.
    root->SetWorldName(L"Other");
    manager->CreateSpline(L"Theirs", nullptr, nullptr, 0, nullptr);
    root->SetWorldName(L"Park");

    manager->LoadWorld(L"");
    // Queued until the next frame.
    EXPECT_EQ(manager->GetSplineCount(), 2);
    root->Update();
    // The unload took the objects of Park, the world current at the call, and left the one made
    // under Other.
    EXPECT_EQ(manager->GetSplineCount(), 1);
    EXPECT_NE(manager->FindSpline(L"Theirs"), nullptr);
    EXPECT_EQ(manager->GetSplineSetCount(), 0);

    manager->CreateSplineSet(L"Again", 0, nullptr);
    // Unlike LoadWorld, Reset with 0 acts at once and ignores worlds, so "Theirs" goes too.
    manager->Reset(0);
    EXPECT_EQ(manager->GetSplineCount(), 0);
    EXPECT_EQ(manager->GetSplineSetCount(), 0);

    manager->CreateSpline(L"Kept?", nullptr, nullptr, 0, nullptr);
    manager->Shutdown();
    EXPECT_EQ(zeSplineManager::PeekInstance(), nullptr);
    // GetInstance after a shut-down makes a new, empty manager. The member must be set again,
    // since the old pointer no longer names a live object.
    manager = zeSplineManager::GetInstance();
    EXPECT_EQ(manager->GetSplineCount(), 0);
}

TEST_F(SplineManagerTest, ShutdownCarriesOutTheDeletionsAWorldUnloadQueued) {
    Root* root = Root::GetInstance();
    root->SetWorldName(L"Park");
    zeISpline* spline = manager->CreateSpline(L"Ride", nullptr, nullptr, 0, nullptr);
    ASSERT_NE(spline, nullptr);
    const Vec3 p0{0, 0, 0}, p1{0, 0, 30}, zero{0, 0, 0};
    spline->CreateNode(L"0", &p0, &zero, 11, 10, 10, 0, 0, 0, 0, nullptr);
    spline->CreateNode(L"1", &p1, &zero, 11, 10, 10, 0, 0, 0, 0, nullptr);
    spline->Build();
    manager->CreateSplineSet(L"Rides", 0, nullptr);
    // The follow spline is given the spline that is deleted along with it, so the queue holds
    // objects that refer to one another.
    manager->CreateFollowSpline(L"Train", {spline}, {}, 0, 0.0f, 1.0f, 0, nullptr);
    const size_t queuedBefore = root->GetDeleteQueueSize();
    manager->LoadWorld(L"");
    // Three deletions are queued: the spline, the set and the follow spline. The two nodes get no
    // entries of their own.
    ASSERT_EQ(root->GetDeleteQueueSize(), queuedBefore + 3);

    manager->Shutdown();
    EXPECT_EQ(zeSplineManager::PeekInstance(), nullptr);
    // Nothing is left in the root's queue that names the registries gone with the manager.
    EXPECT_EQ(root->GetDeleteQueueSize(), 0u);
    // A deletion still queued here would run against registries that no longer exist, so this
    // update has to pass without an error.
    root->Update();
    EXPECT_TRUE(Errors().empty());
    manager = zeSplineManager::GetInstance();
    EXPECT_EQ(manager->GetSplineCount(), 0);
    EXPECT_EQ(manager->FindSpline(L"Ride"), nullptr);
}

// Queued creations are dropped at shut-down, whereas queued deletions are carried out.
TEST_F(SplineManagerTest, ShutdownDropsTheCreationsStillQueuedIntoItsRegistries) {
    Root* root = Root::GetInstance();
    const size_t queuedBefore = root->GetCreateQueueSize();
    EXPECT_EQ(manager->CreateSpline(L"Later", nullptr, nullptr, 1, nullptr), nullptr);
    manager->CreateSplineSet(L"Later Set", 1, nullptr);
    ASSERT_EQ(root->GetCreateQueueSize(), queuedBefore + 2);
    manager->Shutdown();
    // The count is compared with its earlier value, not with zero, because creations queued by
    // others are to stay.
    EXPECT_EQ(root->GetCreateQueueSize(), queuedBefore);
    root->Update();  // nothing lands in the registries gone with the manager
    EXPECT_TRUE(Errors().empty());
    manager = zeSplineManager::GetInstance();
    EXPECT_EQ(manager->FindSpline(L"Later"), nullptr);
}

TEST_F(SplineManagerTest, SplinePointFileBuildsSetsOfSampledSplines) {
    ASSERT_EQ(manager->CreateSplineSetFromPoints(L"Road", WriteFile(ThreePoints())), 1);
    // Sets and splines are named from the given prefix with numbers starting at 1, while the nodes
    // inside a spline are numbered from 0.
    zeISplineSet* set = manager->FindSplineSet(L"Road Spline Set 1");
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetGroupCount(), 1);
    EXPECT_EQ(set->GetGroup(0)->GetValue(), 2.5f);
    zeISpline* spline = manager->FindSpline(L"Road Spline 1 1");
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(set->GetGroup(0)->GetSpline(), spline);
    ASSERT_EQ(spline->GetNodeCount(), 3);
    const float pi = 3.1415927f;
    // Node 0 heads along its outgoing point (0, 4, 0): atan2(0, 1) = 0. Node 1 along its incoming
    // point turned by pi: atan2(-1, 0) - pi + 2 pi. Node 2: atan2(0, -1) - pi = 0.
    const float headings[3] = {0.0f, std::atan2(-1.0f, 0.0f) - pi + 6.2831855f, std::atan2(0.0f, -1.0f) - pi};
    // A handle is 1.5 times the distance from the position to its point. Node 0 has its incoming
    // point 2 away, giving 3, and its outgoing point 4 away, giving 6.
    const float inLengths[3] = {3.0f, 3.0f, 3.0f};
    const float outLengths[3] = {6.0f, 3.0f, 3.0f};
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        zeISplineNode* node = spline->FindNode(std::to_wstring(v));
        ASSERT_EQ(node, spline->GetNode(v));
        EXPECT_EQ(node->GetStepCount(), 10);
        EXPECT_NEAR(node->GetYawPitchRoll()->x, headings[v], 1e-6f);
        EXPECT_NEAR(node->GetInHandleLength(), inLengths[v], 1e-5f);
        EXPECT_NEAR(node->GetOutHandleLength(), outLengths[v], 1e-5f);
    }
    EXPECT_GT(spline->GetLength(), 0.0f);
    // With ten steps, index 9 is the last and lies on the position of node 1.
    ExpectNear(spline->GetNode(0)->GetStep(9)->position, {10, 0, 0}, 1e-4f);
}

TEST_F(SplineManagerTest, BadSplinePointFilesCreateNothing) {
    std::vector<std::uint8_t> truncated = ThreePoints();
    // One byte less leaves the last float incomplete. The fault shows up at the very end of the
    // file, so a set or spline created on the way and not taken back would be counted below.
    truncated.resize(truncated.size() - 1);
    sys::os::BinaryWriter huge;
    // The largest positive count with no data behind it must be refused, not used as a size to
    // allocate or loop over.
    huge.WriteI32(0x7FFFFFFF);
    sys::os::BinaryWriter negative;
    negative.WriteI32(1);
    // Here the set count is valid and the spline count inside the set is negative.
    negative.WriteI32(-1);
    const std::vector<std::vector<std::uint8_t>> files = {truncated, huge.Take(), negative.Take(), {}};
    for (const auto& bytes : files) {
        // Errors would otherwise add up over the files, and the check for exactly one would fail
        // from the second file on.
        sink.Clear();
        EXPECT_EQ(manager->CreateSplineSetFromPoints(L"Bad", WriteFile(bytes)), 0);
        EXPECT_EQ(manager->GetSplineSetCount(), 0);
        EXPECT_EQ(manager->GetSplineCount(), 0);
        ASSERT_EQ(Errors().size(), 1u);
    }
    EXPECT_EQ(manager->CreateSplineSetFromPoints(L"Bad", L"/nonexistent/zelta/points.bin"), 0);
}

}  // namespace
}  // namespace Zelta::testing
