/*
 * Gives spline tests a running manager and a way to make a spline from a list of node records.
 * Set-up starts the engine fixture before the manager, and tear-down shuts the manager first, so
 * the manager never outlives the engine beneath it. Splines are made through the manager and
 * sampled as Bezier segments unless the caller turns that off to build them another way. The free
 * helpers compare vectors by component and check that a step's matrix agrees with its separate
 * axis and position fields.
 */
#pragma once
// Spline tests: a started spline manager on top of the engine fixture, and a shorthand for
// building a spline from node positions and orientations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta::testing {

using Spline::zeISpline;
using Spline::zeISplineNode;
using Spline::zeSplineManager;
using Spline::zeSplineStep;

struct NodeSetup {
    Vec3 position;
    Vec3 yawPitchRoll{0, 0, 0};
    int steps = 11;
    float inHandle = 10.0f;
    float outHandle = 10.0f;
    float easeOut = 0.0f;
    float easeIn = 0.0f;
    std::uint8_t level = 0;
};

class SplineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        manager = zeSplineManager::GetInstance();
        manager->Init();
    }
    void TearDown() override {
        // A test may have shut the manager down itself, after which PeekInstance yields null.
        if (auto* m = zeSplineManager::PeekInstance()) m->Shutdown();
        EngineTest::TearDown();
    }

    zeISpline* MakeSpline(const std::wstring& name, const std::vector<NodeSetup>& nodes, bool build = true) {
        const Vec3 zero{0, 0, 0};
        zeISpline* spline = manager->CreateSpline(name, &zero, &zero, 0, nullptr);
        if (!spline) return nullptr;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const NodeSetup& n = nodes[i];
            // Nodes are named after their index, "0", "1" and so on, so FindNode can look them up
            // by number.
            spline->CreateNode(std::to_wstring(i), &n.position, &n.yawPitchRoll, n.steps, n.inHandle, n.outHandle,
                               n.easeOut, n.easeIn, n.level, 0, nullptr);
        }
        if (build) spline->Build();
        return spline;
    }

    zeSplineManager* manager = nullptr;
};

inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline Vec3 Row(const Mat4& m, int row) { return {m[row][0], m[row][1], m[row][2]}; }

// A step's matrix holds right, up, forward and position as rows.
inline void ExpectFrameMatrix(const zeSplineStep& s, float tolerance = 1e-5f) {
    ExpectNear(Row(s.matrix, 0), s.right, tolerance);
    ExpectNear(Row(s.matrix, 1), s.up, tolerance);
    ExpectNear(Row(s.matrix, 2), s.forward, tolerance);
    // Positions run to tens of units, where float rounding is coarser than on unit axes, hence ten
    // times the tolerance.
    ExpectNear(Row(s.matrix, 3), s.position, tolerance * 10);
    EXPECT_NEAR(s.matrix[3][3], 1.0f, tolerance);
}

}  // namespace Zelta::testing
