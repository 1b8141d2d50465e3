// Sampling a 100-segment spline (100 steps per segment, as the game stores curved pieces) and
// re-sampling after one node moved, each beside a plain loop on flat arrays doing the same
// Bezier, chord and carried-frame arithmetic (the plain loop builds each matrix from its rows
// instead of inverting a look-at, so the ratio shows that cost too).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Zelta.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"

using namespace Zelta;
using namespace Zelta::Spline;

namespace {

// 100 segments join 101 nodes, so node loops run up to and including kSegments.
constexpr int kSegments = 100;
constexpr int kSteps = 100;

// Both the engine spline and the plain loops take their nodes from here, so they sample the same
// positions. Node 1 lies at about (5.91, 0.20, 30).
Vec3 NodePosition(int i) { return {20.0f * std::sin(0.3f * i), 2.0f * std::sin(0.1f * i), 30.0f * i}; }

// The returned spline has its nodes but is not yet built; the caller calls Build and hands the
// spline back to the manager with DeleteSpline.
zeISpline* MakeSpline(const std::wstring& name) {
    zeSplineManager* manager = zeSplineManager::GetInstance();
    static bool initialised = false;
    // Init runs until it has once returned 1; after any other result the flag stays false and the
    // next call tries again.
    if (!initialised) initialised = manager->Init() == 1;
    zeISpline* spline = manager->CreateSpline(name, nullptr, nullptr, 0, nullptr);
    for (int i = 0; i <= kSegments; ++i) {
        const Vec3 p = NodePosition(i);
        const Vec3 ypr{0.3f * std::cos(0.3f * i), 0.0f, 0.05f * i};
        spline->CreateNode(std::to_wstring(i), &p, &ypr, kSteps, 10.0f, 10.0f, 0, 0, 0, 0, nullptr);
    }
    return spline;
}

// The same arithmetic as one segment's sampling, on flat arrays.
struct FlatStep {
    // Position, forward, right and up axes, the chord length from the segment's first step, and
    // the matrix made of them.
    float p[3], f[3], r[3], u[3], d, m[16];
};

// Works in place. A zero vector is left as it is, which avoids a division by zero.
void Normalize(float* v) {
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
}

// out must not overlap a or b, because out[0] is written before a[0] and b[0] are read.
void CrossInto(float* out, const float* a, const float* b) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Fills kSteps entries and returns the summed chord length. It takes two passes because a step's
// forward axis needs the position of the step after it.
float PlainSegment(FlatStep* steps, const Vec3& a, const Vec3& ca, const Vec3& cn, const Vec3& b) {
    float length = 0;
    for (int i = 0; i < kSteps; ++i) {
        // Dividing by kSteps - 1 makes the last step reach t = 99 / 99 = 1, so neighbouring
        // segments both sample their shared node.
        const float t = static_cast<float>(i) / (kSteps - 1);
        const float tv[4] = {t * t * t, t * t, t, 1};
        float w[4];
        for (int c = 0; c < 4; ++c)
            w[c] = tv[0] * kBezierBasis[0][c] + tv[1] * kBezierBasis[1][c] + tv[2] * kBezierBasis[2][c] +
                   tv[3] * kBezierBasis[3][c];
        FlatStep& s = steps[i];
        s.p[0] = w[0] * a.x + w[1] * ca.x + w[2] * cn.x + w[3] * b.x;
        s.p[1] = w[0] * a.y + w[1] * ca.y + w[2] * cn.y + w[3] * b.y;
        s.p[2] = w[0] * a.z + w[1] * ca.z + w[2] * cn.z + w[3] * b.z;
        // The first step has no predecessor, so its distance stays 0 and steps[-1] is not read.
        if (i > 0) {
            const float dx = s.p[0] - steps[i - 1].p[0], dy = s.p[1] - steps[i - 1].p[1],
                        dz = s.p[2] - steps[i - 1].p[2];
            length += std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        s.d = length;
    }
    // Each step's up axis seeds the next one, so the frame turns gradually along the curve. It
    // starts again from +y for each segment.
    float up[3] = {0, 1, 0};
    for (int i = 0; i < kSteps; ++i) {
        FlatStep& s = steps[i];
        const FlatStep& n = steps[i + 1 < kSteps ? i + 1 : i];
        for (int c = 0; c < 3; ++c) s.f[c] = n.p[c] - s.p[c];
        // The last step is compared with itself, which gives a zero difference. Setting z to 1
        // makes its forward axis (0, 0, 1), the end direction of a curve whose last control point
        // lies straight behind b in z; otherwise all three axes would collapse to zero.
        if (i + 1 == kSteps) s.f[2] = 1;
        Normalize(s.f);
        CrossInto(s.r, up, s.f);
        Normalize(s.r);
        CrossInto(s.u, s.f, s.r);
        Normalize(s.u);
        for (int c = 0; c < 3; ++c) up[c] = s.u[c];
        // Rows are right, up, forward and position, so the translation sits in elements 12 to 14.
        const float m[16] = {s.r[0], s.r[1], s.r[2], 0, s.u[0], s.u[1], s.u[2], 0,
                             s.f[0], s.f[1], s.f[2], 0, s.p[0], s.p[1], s.p[2], 1};
        for (int c = 0; c < 16; ++c) s.m[c] = m[c];
    }
    return length;
}

void BM_SampleSpline100(benchmark::State& state) {
    zeISpline* spline = MakeSpline(L"Bench");
    for (auto _ : state) {
        // The nodes are created before the loop, so the timing covers just Build and GetLength.
        spline->Build();
        benchmark::DoNotOptimize(spline->GetLength());
    }
    // Items are steps, 100 * 100 = 10,000 an iteration, as in the plain loop, so the two rates
    // compare directly.
    state.SetItemsProcessed(state.iterations() * kSegments * kSteps);
    zeSplineManager::GetInstance()->DeleteSpline(spline, 0);
}

void BM_SampleSpline100_Baseline(benchmark::State& state) {
    std::vector<FlatStep> steps(static_cast<size_t>(kSegments * kSteps));
    for (auto _ : state) {
        float total = 0;
        for (int i = 0; i < kSegments; ++i) {
            const Vec3 a = NodePosition(i), b = NodePosition(i + 1);
            // Segment i owns the 100 entries from i * 100 on. Its control points lie 10 units
            // inside its ends along z.
            total +=
                PlainSegment(&steps[static_cast<size_t>(i * kSteps)], a, a + Vec3{0, 0, 10}, b - Vec3{0, 0, 10}, b);
        }
        benchmark::DoNotOptimize(total);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSegments * kSteps);
}

// One node of the middle moves every iteration; only its two segments are sampled again.
void BM_MoveNodeResample(benchmark::State& state) {
    zeISpline* spline = MakeSpline(L"BenchMove");
    // The whole spline is built once before timing, since the loop rebuilds just around the moved
    // node.
    spline->Build();
    zeISplineNode* node = spline->GetNode(kSegments / 2);
    const Vec3 base = node->GetPosition();
    int frame = 0;
    for (auto _ : state) {
        // The offset is added to the saved base, not to the current position, so it cycles from 0
        // to 0.99 and does not drift.
        node->SetPosition(base.x + 0.01f * (frame++ % 100), base.y, base.z);
        spline->RebuildAroundNode(kSegments / 2);
        benchmark::DoNotOptimize(spline->GetLength());
    }
    state.SetItemsProcessed(state.iterations() * 2 * kSteps);
    zeSplineManager::GetInstance()->DeleteSpline(spline, 0);
}

void BM_MoveNodeResample_Baseline(benchmark::State& state) {
    std::vector<FlatStep> steps(static_cast<size_t>(2 * kSteps));
    int frame = 0;
    for (auto _ : state) {
        const Vec3 a = NodePosition(kSegments / 2 - 1), c = NodePosition(kSegments / 2 + 1);
        Vec3 b = NodePosition(kSegments / 2);
        b.x += 0.01f * (frame++ % 100);
        float total = PlainSegment(steps.data(), a, a + Vec3{0, 0, 10}, b - Vec3{0, 0, 10}, b);
        // The second segment is written after the first one's 100 entries, so both results are
        // kept, as two segments of a spline would be.
        total += PlainSegment(steps.data() + kSteps, b, b + Vec3{0, 0, 10}, c - Vec3{0, 0, 10}, c);
        benchmark::DoNotOptimize(total);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kSteps);
}

}  // namespace

BENCHMARK(BM_SampleSpline100);
BENCHMARK(BM_SampleSpline100_Baseline);
BENCHMARK(BM_MoveNodeResample);
BENCHMARK(BM_MoveNodeResample_Baseline);
