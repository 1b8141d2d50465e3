// Distributing entity instances along a spline, with a fake entity that makes plain instances.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/mesh/MeshManager.h"
#include "engine/particle/ParticleManager.h"
#include "engine/spline/DistributeEntityDesc.h"
#include "engine/project/EntityGroup.h"
#include "sys/os/Random.h"
#include "tests/engine/spline/SplineFixture.h"

namespace Zelta::testing {
namespace {

using Spline::zeDistributeEntityDesc;
using Spline::zeEntityGroup;

class FakeEntity : public zeIEntity {
public:
    explicit FakeEntity(std::wstring name) : m_Name(std::move(name)) {}
    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(instances.size()); }
    zeIInstance* FindInstance(const std::wstring&) override { return nullptr; }
    zeIInstance* GetInstance(std::int32_t index) override { return instances[static_cast<size_t>(index)].get(); }
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                                std::int32_t value) override {
        EXPECT_EQ(name, L"Entity Instance");
        EXPECT_EQ(value, 0);
        scales.push_back(scale);
        rotations.push_back(rotation);
        instances.push_back(std::make_unique<zeInstance>(name, scale, rotation, 1, position));
        return instances.back().get();
    }
    int DeleteInstance(zeIInstance*) override { return 0; }

    std::vector<std::unique_ptr<zeInstance>> instances;
    std::vector<Vec3> scales;
    std::vector<Vec3> rotations;

private:
    std::wstring m_Name;
};

class DistributionTest : public SplineTest {
protected:
    void SetUp() override {
        SplineTest::SetUp();
        sys::os::SRand(7);
        // Straight along +z, length 30, then a level turn: 3 segments.
        path = MakeSpline(L"Path", {{{0, 0, 0}}, {{0, 0, 30}}});
        group.Entities = {&lamp, &bench};
        description.Groups = {&group};
    }
    // A run brings the light, mesh and particle managers up.
    void TearDown() override {
        if (auto* m = Particle::zeParticleManager::PeekInstance()) m->Shutdown();
        if (auto* m = Light::zeLightManager::PeekInstance()) m->Shutdown();
        if (auto* m = Mesh::zeMeshManager::PeekInstance()) m->Shutdown();
        SplineTest::TearDown();
    }

    zeISpline* path = nullptr;
    FakeEntity lamp{L"Lamp"};
    FakeEntity bench{L"Bench"};
    zeEntityGroup group{L"Group"};
    zeDistributeEntityDesc description{L"Scatter"};
};

TEST_F(DistributionTest, DefaultDescriptionPlacesEveryGroupEntityEveryTenUnits) {
    std::vector<zeINode*> placed;
    ASSERT_EQ(path->DistributeEntities(&description, &placed, nullptr, nullptr), 1);
    EXPECT_NE(Light::zeLightManager::PeekInstance(), nullptr);
    EXPECT_NE(Mesh::zeMeshManager::PeekInstance(), nullptr);
    EXPECT_NE(Particle::GetParticleManager(), nullptr);
    // d = 0, 10, 20, 30; each point places the lamp, then the bench.
    ASSERT_EQ(placed.size(), 8u);
    ASSERT_EQ(lamp.instances.size(), 4u);
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        ExpectNear(placed[2 * p]->GetPosition(), {0, 0, 10.0f * p}, 1e-3f);
        ExpectNear(placed[2 * p + 1]->GetPosition(), {0, 0, 10.0f * p}, 1e-3f);
        ExpectNear(*placed[2 * p]->GetDirection(), {-1, 0, 0}, 1e-4f);  // Level: the side vector
        ExpectNear(*placed[2 * p]->GetUp(), {0, 1, 0}, 1e-4f);
        EXPECT_EQ(lamp.scales[static_cast<size_t>(p)], (Vec3{1, 1, 1}));
    }
}

TEST_F(DistributionTest, RerunReusesInstancesAndHidesTheSurplus) {
    std::vector<zeINode*> placed;
    path->DistributeEntities(&description, &placed, nullptr, nullptr);
    const std::vector<zeINode*> first = placed;
    description.SpacingMin.z = description.SpacingMax.z = 20.0f;
    group.Level = 0;
    group.OffsetMin = group.OffsetMax = {1, 0, 0};
    path->DistributeEntities(&description, &placed, nullptr, nullptr);
    EXPECT_EQ(placed, first);
    EXPECT_EQ(lamp.instances.size(), 4u);
    // d = 0 and 20: the first four instances, moved one unit along the right vector.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(placed[i]->GetVisible(), 1);
        ExpectNear(placed[i]->GetPosition(), {1, 0, 20.0f * (i / 2)}, 1e-3f);
        ExpectNear(*placed[i]->GetDirection(), {0, 0, 1}, 1e-4f);
    }
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(placed[i]->GetVisible(), 0);
        EXPECT_EQ(placed[i]->GetPosition(), (Vec3{0, -100000, 0}));
    }
    // Growing again creates only the missing ones.
    description.SpacingMin.z = description.SpacingMax.z = 5.0f;
    path->DistributeEntities(&description, &placed, nullptr, nullptr);
    EXPECT_EQ(placed.size(), 14u);
    EXPECT_EQ(lamp.instances.size(), 7u);
}

TEST_F(DistributionTest, RangesSpacingAndExclusionBoundThePoints) {
    std::vector<zeINode*> placed;
    // Random scale and rotation stay inside their ranges.
    group.ScaleMin = {0.5f, 1, 1};
    group.ScaleMax = {2, 3, 1};
    group.RotationMax = {0.5f, 0, 0};
    description.StartMin.z = 0.1f;
    description.StartMax.z = 0.2f;
    description.SpacingMin.z = 1.0f;
    description.SpacingMax.z = 4.0f;
    path->DistributeEntities(&description, &placed, nullptr, nullptr);
    ASSERT_FALSE(placed.empty());
    for (size_t i = 0; i < lamp.scales.size(); ++i) {
        EXPECT_GE(lamp.scales[i].x, 0.5f);
        EXPECT_LE(lamp.scales[i].x, 2.0f);
        EXPECT_GE(lamp.scales[i].y, 1.0f);
        EXPECT_LE(lamp.scales[i].y, 3.0f);
        EXPECT_GE(lamp.rotations[i].x, 0.0f);
        EXPECT_LE(lamp.rotations[i].x, 0.5f + 1e-6f);
    }
    EXPECT_GE(placed.front()->GetPosition().z, 3.0f - 1e-3f);
    EXPECT_LE(placed.front()->GetPosition().z, 6.0f + 1e-3f);
    for (size_t i = 2; i < placed.size(); i += 2) {
        const float gap = placed[i]->GetPosition().z - placed[i - 2]->GetPosition().z;
        EXPECT_GE(gap, 1.0f - 1e-3f);
        EXPECT_LE(gap, 4.0f + 1e-3f);
    }

    // An exclusion box around the local origin rejects every point.
    group.ExclusionMin = group.ExclusionMax = {1, 1, 1};
    const size_t before = lamp.instances.size();
    std::vector<zeINode*> none;
    path->DistributeEntities(&description, &none, nullptr, nullptr);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(lamp.instances.size(), before);

    // A non-positive spacing ends the loop after one point; an end before the start places nothing.
    group.ExclusionMin = group.ExclusionMax = {0, 0, 0};
    description.SpacingMin.z = 0.0f;
    std::vector<zeINode*> once;
    path->DistributeEntities(&description, &once, nullptr, nullptr);
    EXPECT_EQ(once.size(), 2u);
    description.EndMin.z = description.EndMax.z = 0.05f;
    std::vector<zeINode*> empty;
    path->DistributeEntities(&description, &empty, nullptr, nullptr);
    EXPECT_TRUE(empty.empty());
}

// Straight 30 units in steps of 3 with spacing 10: the walk finds points at 0, 10 and 20 and
// uses every tenth point found, counted across runs.
TEST_F(DistributionTest, StepWalkUsesEveryTenthPointAcrossRuns) {
    group.OffsetMin = group.OffsetMax = {0, 2, 0};
    auto* spline = dynamic_cast<Spline::zeSpline*>(path);
    std::vector<zeINode*> placed;
    for (int run = 0; run < 3; ++run) ASSERT_EQ(spline->DistributeEntitiesByStep(&description, &placed), 1);
    EXPECT_TRUE(placed.empty());
    spline->DistributeEntitiesByStep(&description, &placed);
    ASSERT_EQ(placed.size(), 2u);
    ExpectNear(placed[0]->GetPosition(), {0, 2, 0}, 1e-4f);
    for (int run = 0; run < 3; ++run) spline->DistributeEntitiesByStep(&description, &placed);
    ASSERT_EQ(placed.size(), 4u);
    ExpectNear(placed[2]->GetPosition(), {0, 2, 10}, 1e-4f);
    EXPECT_TRUE(Errors().empty());

    // A step count left stale by a deleted node no longer matches the walk.
    zeISpline* three = MakeSpline(L"Three", {{{0, 0, 0}}, {{0, 0, 30}}, {{0, 0, 60}}});
    three->DeleteNode(three->GetNode(2), 0);
    dynamic_cast<Spline::zeSpline*>(three)->DistributeEntitiesByStep(&description, &placed);
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"Steps don't match in LoftMeshData"}));
}


// A spacing below the float step at the run's distance never moves the run on: it stops at the
// point limit with one message.
TEST_F(DistributionTest, SpacingTooSmallToAdvanceStopsAtThePointLimit) {
    group.Entities = {&lamp};
    description.StartMin.z = description.StartMax.z = 0.5f;  // d = 15, whose float step is ~1e-6
    description.SpacingMin.z = description.SpacingMax.z = 1e-7f;
    std::vector<zeINode*> placed;
    ASSERT_EQ(path->DistributeEntities(&description, &placed, nullptr, nullptr), 1);
    EXPECT_EQ(placed.size(), static_cast<size_t>(Spline::zeSpline::kDistributionPointLimit));
    EXPECT_EQ(Errors().size(), 1u);
}
}  // namespace
}  // namespace Zelta::testing
