// Follow-spline motion along a chain of splines, driven by the root's frame factor.
#include <gtest/gtest.h>

#include "engine/core/DescNode.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/SplineSet.h"
#include "tests/engine/spline/SplineFixture.h"

namespace Zelta::testing {
namespace {

using Spline::zeFollowSplineInstance;
using Spline::zeIFollowSpline;

// Counts its own deletions.
class CountedFollower : public zeFollowSplineInstance {
public:
    explicit CountedFollower(int* deleted) : m_Deleted(deleted) {}
    ~CountedFollower() override { ++*m_Deleted; }

private:
    int* m_Deleted;
};

class FollowSplineTest : public SplineTest {
protected:
    void SetUp() override {
        SplineTest::SetUp();
        Root::GetInstance()->SetFrameFactor(1.0f);
        // Two straight splines of length 30 along +z, sampled with 11 steps (3 apart).
        first = MakeSpline(L"First", {{{0, 0, 0}}, {{0, 0, 30}}});
        second = MakeSpline(L"Second", {{{0, 0, 30}}, {{0, 0, 60}}});
        const zeDescNode record(L"Car");
        for (int i = 0; i < 2; ++i) {
            nodes[i] = std::make_unique<zeNode>(&record);
            followers[i].target = nodes[i].get();
        }
        followers[1].spacing = 5.0f;
    }
    zeIFollowSpline* Create(float distance, float speed, std::vector<zeISpline*> chain = {}) {
        if (chain.empty()) chain = {first, second};
        return manager->CreateFollowSpline(L"Train", chain, {&followers[0], &followers[1]}, 0, distance, speed, 0,
                                           nullptr);
    }
    Vec3 At(int i) { return nodes[i]->GetPosition(); }

    zeISpline* first = nullptr;
    zeISpline* second = nullptr;
    std::unique_ptr<zeNode> nodes[2];
    zeFollowSplineInstance followers[2];
};

TEST_F(FollowSplineTest, FollowersArePlacedBehindEachOtherWithOffsets) {
    followers[1].upOffset = 2.0f;
    followers[1].sideOffset = 1.0f;
    zeIFollowSpline* train = Create(20.0f, 0.0f);
    ASSERT_NE(train, nullptr);
    for (int frame = 0; frame < 2; ++frame) {
        train->Update(0);
        ExpectNear(At(0), {0, 0, 20}, 1e-4f);
        // The side vector forward × up points to the left of travel: -x.
        ExpectNear(At(1), {-1, 2, 15}, 1e-4f);
        ExpectNear(*nodes[1]->GetDirection(), {0, 0, 1});
        ExpectNear(*nodes[1]->GetUp(), {0, 1, 0});
    }
    EXPECT_EQ(train->GetDistance(), 20.0f);
    EXPECT_EQ(train->GetStepIndex(), 6);
    EXPECT_EQ(train->IsAtEnd(), 0);
}

TEST_F(FollowSplineTest, SpeedMovesByFrameFactorAndWrapsForwardAndBack) {
    // 30 / (30 / 1.4666667) = one speed unit per frame in those units.
    const float speed = static_cast<float>(30.0 / Spline::zeFollowSpline::kSpeedFactor);
    zeIFollowSpline* train = Create(25.0f, speed);
    Root::GetInstance()->SetFrameFactor(10.0f);
    train->Update(0);  // 35: on the second spline at 5
    EXPECT_EQ(train->GetSplineIndex(), 1);
    EXPECT_NEAR(train->GetDistance(), 5.0f, 1e-4f);
    ExpectNear(At(0), {0, 0, 35}, 1e-3f);
    // The last follower, 5 behind, is at the second spline's start.
    EXPECT_EQ(train->GetLastSplineIndex(), 1);
    ExpectNear(At(1), {0, 0, 30}, 1e-3f);

    Root::GetInstance()->SetFrameFactor(26.0f);
    train->Update(0);  // 5 + 26 = 31 on the second spline: past the chain's end
    EXPECT_EQ(train->IsAtEnd(), 1);
    EXPECT_EQ(train->GetSplineIndex(), 0);
    EXPECT_NEAR(train->GetDistance(), 1.0f, 1e-3f);
    ExpectNear(At(0), {0, 0, 1}, 1e-3f);
    EXPECT_EQ(train->GetLastSplineIndex(), 1);  // 5 behind: wrapped back onto the last spline
    ExpectNear(At(1), {0, 0, 56}, 1e-3f);
    Root::GetInstance()->SetFrameFactor(0.0f);
    train->Update(0);
    EXPECT_EQ(train->IsAtEnd(), 0);

    // Backwards past the start of the first spline: onto the last spline's last segment.
    train->SetSpeed(-speed);
    Root::GetInstance()->SetFrameFactor(3.0f);
    train->Update(0);
    EXPECT_EQ(train->IsAtEnd(), 1);
    EXPECT_EQ(train->GetSplineIndex(), 1);
    ExpectNear(At(0), {0, 0, 58}, 1e-3f);
}

TEST_F(FollowSplineTest, OutOfRangeIndexOrUnsampledChainMovesNothing) {
    zeIFollowSpline* train = Create(10.0f, 1.0f);
    train->SetSplineIndex(2);
    train->Update(0);
    EXPECT_EQ(train->GetDistance(), 10.0f);
    EXPECT_EQ(At(0), (Vec3{0, 0, 0}));

    // A chain that was never built has no length to travel: no endless search.
    zeISpline* raw = MakeSpline(L"Raw", {{{0, 0, 0}}, {{0, 0, 30}}}, false);
    zeIFollowSpline* stuck = manager->CreateFollowSpline(L"Stuck", {raw}, {&followers[0]}, 0, 5.0f, 0.0f, 0, nullptr);
    stuck->Update(0);
    EXPECT_EQ(At(0), (Vec3{0, 0, 0}));
}

// The chain's node counts are remembered between frames: a node taken from or given back to one of
// its splines, or another chain handed over, is seen on the next update.
TEST_F(FollowSplineTest, ChainChangesAreSeenOnTheNextUpdate) {
    zeIFollowSpline* train = Create(20.0f, 0.0f);
    train->Update(0);
    ExpectNear(At(0), {0, 0, 20}, 1e-4f);

    ASSERT_EQ(second->DeleteNode(second->GetNode(1), 0), 1);
    ASSERT_EQ(second->GetNodeCount(), 1);
    train->SetDistance(10.0f);
    train->Update(0);
    ExpectNear(At(0), {0, 0, 20}, 1e-4f);  // a spline without a segment: nothing moves

    const Vec3 end(0, 0, 60), level(0, 0, 0);
    second->CreateNode(L"1", &end, &level, 11, 10.0f, 10.0f, 0, 0, 0, 0, nullptr);
    second->Build();
    train->Update(0);
    ExpectNear(At(0), {0, 0, 10}, 1e-4f);

    zeISpline* lone = MakeSpline(L"Lone", {{{0, 0, 60}}});
    train->SetSplines({first, second, lone});
    train->SetDistance(12.0f);
    train->Update(0);
    ExpectNear(At(0), {0, 0, 10}, 1e-4f);
    train->SetSplines({first, second});
    train->Update(0);
    ExpectNear(At(0), {0, 0, 12}, 1e-4f);
}

// Followers made on a chain another follower found whole take over what was found (a coaster's
// supports on its track), but never past a node destroyed since or a spline the other lacked.
TEST_F(FollowSplineTest, AFollowerOnAChainFoundWholeStillSeesWhatChangedSince) {
    zeIFollowSpline* train = Create(20.0f, 0.0f);
    train->Update(0);
    ExpectNear(At(0), {0, 0, 20}, 1e-4f);
    auto follow = [this](const wchar_t* name, std::vector<zeISpline*> chain) {
        zeIFollowSpline* made = manager->CreateFollowSpline(name, chain, {&followers[1]}, 1, 10.0f, 0.0f, 0, nullptr);
        nodes[1]->SetPosition(0, 0, 0);
        made->Update(0);
        return At(1);
    };
    // On the same chain: placed.
    ExpectNear(follow(L"Same", {first, second}), {0, 0, 40}, 1e-4f);
    // Longer by a spline without a segment: nothing moves.
    zeISpline* lone = MakeSpline(L"Lone", {{{0, 0, 60}}});
    EXPECT_EQ(follow(L"Longer", {first, second, lone}), (Vec3{0, 0, 0}));
    // A node of the chain destroyed since: nothing moves, for the first follower as for a new one.
    ASSERT_EQ(second->DeleteNode(second->GetNode(1), 0), 1);
    EXPECT_EQ(follow(L"After", {first, second}), (Vec3{0, 0, 0}));
    train->SetDistance(10.0f);
    train->Update(0);
    ExpectNear(At(0), {0, 0, 20}, 1e-4f);
    // Given back: both move again.
    const Vec3 end(0, 0, 60), level(0, 0, 0);
    second->CreateNode(L"1", &end, &level, 11, 10.0f, 10.0f, 0, 0, 0, 0, nullptr);
    second->Build();
    ExpectNear(follow(L"Again", {first, second}), {0, 0, 40}, 1e-4f);
    train->Update(0);
    ExpectNear(At(0), {0, 0, 10}, 1e-4f);
}

TEST_F(FollowSplineTest, SetFollowersDeletesTheReplacedOnesTheDestructorDoesNot) {
    int deleted = 0;
    auto* a = new CountedFollower(&deleted);
    auto* b = new CountedFollower(&deleted);
    zeIFollowSpline* train = manager->CreateFollowSpline(L"Owned", {first}, {a}, 0, 0.0f, 0.0f, 0, nullptr);
    train->SetFollowers({b});
    EXPECT_EQ(deleted, 1);
    manager->DeleteFollowSpline(train, 0);
    EXPECT_EQ(deleted, 1);
    delete b;
}

TEST_F(FollowSplineTest, MissingRecordsAreReported) {
    Spline::zeFollowSpline follow(nullptr);
    Spline::zeSplineSet set(nullptr);
    Spline::zeSpline spline(nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"FollowSpline constructor error", L"SplineSet constructor error",
                                                   L"Spline constructor error"}));
}

}  // namespace
}  // namespace Zelta::testing
