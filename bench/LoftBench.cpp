// Sweeping a 9-point road section along a 100-step path (four levels, full frame), as a first
// build and as an in-place rebuild after an edit, beside a plain loop on flat arrays doing the
// same arithmetic (a point transform, two direction transforms and normalisations, a cross
// product, texture coordinates per vertex, and the strip indices of level 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Zelta.h"
#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/mesh/loft/LoftGeometry.h"
#include "engine/mesh/loft/LoftLODDesc.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"

using namespace Zelta;
using namespace Zelta::Mesh;
using Zelta::Spline::zeISpline;
using Zelta::Spline::zeSplineManager;

namespace {

// Measures sweeping a road cross-section along a path, using two splines built through the spline
// manager and one shared loft description. The road is made on first use, before timing, and the
// three benchmarks then use the same object. The build benchmark starts from empty containers on
// each pass, while the rebuild one fills them once and keeps rewriting them. The plain loop first
// copies the spline steps into flat arrays, so that its timed part is arithmetic and array writes
// alone. The two constants set the step counts of the splines and the array sizes of the plain
// loop, so they must agree with what the splines produce.
constexpr int kPathSteps = 100;
constexpr int kShapeSteps = 9;

// Creates a named spline, adds one node per point and then builds it. Angles are read by the same
// index as points, so both vectors need the same length.
zeISpline* MakeSpline(const std::wstring& name, std::vector<Vec3> points, std::vector<Vec3> angles, int steps) {
    zeSplineManager* manager = zeSplineManager::GetInstance();
    static bool initialised = false;
    // The flag outlives the call, so Init is not repeated once it has returned 1; after another
    // result the next call tries again.
    if (!initialised) initialised = manager->Init() == 1;
    zeISpline* spline = manager->CreateSpline(name, nullptr, nullptr, 0, nullptr);
    for (size_t i = 0; i < points.size(); ++i)
        spline->CreateNode(std::to_wstring(i), &points[i], &angles[i], steps, 10.0f, 10.0f, 0, 0, 0, 0, nullptr);
    // Build comes after the last node, because the steps read later depend on the complete set of
    // nodes.
    spline->Build();
    return spline;
}

// Owns the descriptions, which are handed to each other as raw pointers. Members are destroyed in
// reverse order, so desc goes before the levels and the section it was given. The splines come
// from the manager and are not deleted here.
struct Road {
    zeISpline* path;
    zeISpline* shape;
    std::unique_ptr<zeCrossSectionDesc> section;
    std::vector<std::unique_ptr<zeLoftLODDesc>> lods;
    std::unique_ptr<zeLoftDesc> desc;

    Road() {
        path = MakeSpline(L"Bench Path", {{0, 0, 0}, {20, 5, 60}}, {{0.3f, 0, 0}, {0.6f, 0, 0.4f}}, kPathSteps);
        // The section runs straight from x = -2 to x = 2, and 1.5707964 is a quarter turn in
        // radians.
        shape =
            MakeSpline(L"Bench Shape", {{-2, 0, 0}, {2, 0, 0}}, {{1.5707964f, 0, 0}, {1.5707964f, 0, 0}}, kShapeSteps);
        section = std::make_unique<zeCrossSectionDesc>(L"Road", shape, 0.0f);
        std::vector<zeLoftLODDesc*> levels;
        for (int i = 0; i < 4; ++i) {
            // The four levels receive 0, 100, 200, 300 and 1, 2, 3, 4 as their two numbers.
            lods.push_back(std::make_unique<zeLoftLODDesc>(L"Track LOD Desc", 100.0f * i, 1.0f + i));
            levels.push_back(lods.back().get());
        }
        desc = std::make_unique<zeLoftDesc>(L"Road", std::vector<zeCrossSectionDesc*>{section.get()}, levels,
                                            L"Road Material", 2, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, 0, 0.0f,
                                            0.0f, 0, 0);
    }
};

Road& TheRoad() {
    static Road road;
    return road;
}

void BM_LoftBuild(benchmark::State& state) {
    Road& road = TheRoad();
    for (auto _ : state) {
        // A new strand and level list on each pass make this a first build, with allocation and
        // release inside the measured time.
        zeLoftMeshDataBasePart strand(*road.desc);
        std::vector<zeLOD> levels;
        std::int32_t total = 0;
        BuildLoftStrand(*road.path, strand, levels, 0, -1, nullptr, total);
        benchmark::DoNotOptimize(strand.vertices.data());
    }
    // Counts 100 * 9 = 900 points per pass, whatever the number of levels, so the three benchmarks
    // report rates in the same unit.
    state.SetItemsProcessed(state.iterations() * kPathSteps * kShapeSteps);
}
BENCHMARK(BM_LoftBuild);

void BM_LoftRebuild(benchmark::State& state) {
    Road& road = TheRoad();
    zeLoftMeshDataBasePart strand(*road.desc);
    std::vector<zeLOD> levels;
    std::int32_t total = 0;
    // The untimed first build fills the strand and levels that the loop then updates; both must
    // stay alive across iterations.
    BuildLoftStrand(*road.path, strand, levels, 0, -1, nullptr, total);
    for (auto _ : state) {
        BuildLoftStrand(*road.path, strand, levels, kLoftRebuild, -1, nullptr, total);
        benchmark::DoNotOptimize(strand.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kPathSteps * kShapeSteps);
}
BENCHMARK(BM_LoftRebuild);

void Normalize(float* v) {
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero-length vector is left as it is, which avoids dividing by zero.
    if (l > 0) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
}

// Multiplies a row vector by a matrix whose last row is the translation. With w = 1 a point is
// moved; with w = 0 a direction is only turned or scaled. The output must not overlap the input,
// which is still being read.
void Transform(float* out, const float* v, const float* m, float w) {
    for (int c = 0; c < 3; ++c) out[c] = v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c] + w * m[12 + c];
}

// The same sweep on flat arrays: 15 floats a vertex, rings of the shape's points.
void BM_LoftPlainLoop(benchmark::State& state) {
    Road& road = TheRoad();
    // Seventeen floats per path step: the 16 matrix elements and then the distance along the path.
    std::vector<float> frames(static_cast<size_t>(kPathSteps) * 17);
    for (int d = 0; d < kPathSteps; ++d) {
        const auto* step = road.path->GetStep(d);
        // Unrolls the matrix row by row: k = 13 reads matrix[3][1], part of the translation row.
        for (int k = 0; k < 16; ++k) frames[static_cast<size_t>(d) * 17 + k] = step->matrix[k / 4][k % 4];
        frames[static_cast<size_t>(d) * 17 + 16] = step->distance;
    }
    // Ten floats per section point: position, up, forward and distance, at offsets 0, 3, 6 and 9.
    std::vector<float> shape(static_cast<size_t>(kShapeSteps) * 10);
    for (int p = 0; p < kShapeSteps; ++p) {
        const auto* s = road.shape->GetStep(p);
        const float values[10] = {s->position.x, s->position.y, s->position.z, s->up.x,      s->up.y,
                                  s->up.z,       s->forward.x,  s->forward.y,  s->forward.z, s->distance};
        for (int k = 0; k < 10; ++k) shape[static_cast<size_t>(p) * 10 + k] = values[k];
    }
    std::vector<float> out;
    std::vector<std::uint16_t> indices;
    for (auto _ : state) {
        // After the first pass assign reuses the existing storage, so the later ones pay for
        // zero-filling but not for allocation.
        out.assign(static_cast<size_t>(kPathSteps) * kShapeSteps * 15, 0.0f);
        indices.assign(static_cast<size_t>(kPathSteps - 1) * (kShapeSteps - 1) * 6, 0);
        size_t o = 0, ix = 0;
        for (int d = 0; d < kPathSteps; ++d) {
            const float* m = &frames[static_cast<size_t>(d) * 17];
            for (int p = 0; p < kShapeSteps; ++p) {
                const float* s = &shape[static_cast<size_t>(p) * 10];
                float* v = &out[o];
                Transform(v, s, m, 1.0f);
                Transform(v + 3, s + 3, m, 0.0f);
                Transform(v + 6, s + 6, m, 0.0f);
                Normalize(v + 3);
                Normalize(v + 6);
                // Cross product of the transformed up and forward vectors. It comes after both are
                // normalised and is normalised itself, since the two need not be at right angles.
                v[9] = v[4] * v[8] - v[5] * v[7];
                v[10] = v[5] * v[6] - v[3] * v[8];
                v[11] = v[3] * v[7] - v[4] * v[6];
                Normalize(v + 9);
                // The texture coordinates are the distance across the section and the distance
                // along the path. The 15th float of the vertex keeps its zero from assign.
                v[12] = s[9];
                v[13] = m[16];
                o += 15;
                // The last ring and the last point of a ring start no quad, which leaves 99 * 8
                // quads and matches the 4,752 indices reserved above.
                if (d < kPathSteps - 1 && p < kShapeSteps - 1) {
                    // Index of this vertex, with b the same point on the next ring: p = 2, d = 1
                    // gives a = 11 and b = 20, so the triangles are 11, 20, 12 and 12, 20, 21. The
                    // highest index is 899, well within 16 bits.
                    const auto a = static_cast<std::uint16_t>(p + kShapeSteps * d);
                    const auto b = static_cast<std::uint16_t>(a + kShapeSteps);
                    const std::uint16_t quad[6] = {a,
                                                   b,
                                                   static_cast<std::uint16_t>(a + 1),
                                                   static_cast<std::uint16_t>(a + 1),
                                                   b,
                                                   static_cast<std::uint16_t>(b + 1)};
                    for (std::uint16_t q : quad) indices[ix++] = q;
                }
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(state.iterations() * kPathSteps * kShapeSteps);
}
BENCHMARK(BM_LoftPlainLoop);

}  // namespace
