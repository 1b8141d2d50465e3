// Transforming points through a matrix, as the scene graph does for every element on every
// change: the library call against a plain loop doing the same arithmetic.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/MathHelpers.h"
#include "sys/math/Math.h"

using namespace sys::math;

namespace {

// Fixed helpers supply the inputs, so runs see the same points and matrix: point 100, for example,
// is (3, 3.5, 3) from the remainders 3, 7 and 9. The two coordinate benchmarks differ only in the
// inner loop, while the bounding box and the matrix product are timed without a baseline.
std::vector<Vec3> Points(size_t n) {
    std::vector<Vec3> pts(n);
    for (size_t i = 0; i < n; ++i) pts[i] = Vec3(float(i % 97), float(i % 31) * 0.5f, float(i % 13) - 6.0f);
    return pts;
}

Mat4 Transform() {
    Mat4 r, t;
    MatrixRotationYawPitchRoll(&r, 0.3f, 0.2f, 0.1f);
    MatrixTranslation(&t, 1, 2, 3);
    // Points are row vectors here, so the left factor acts first: rotate, then move by (1, 2, 3)
    // unrotated.
    return r * t;
}

void BM_TransformCoord(benchmark::State& state) {
    auto pts = Points(size_t(state.range(0)));
    std::vector<Vec3> out(pts.size());
    const Mat4 m = Transform();
    for (auto _ : state) {
        for (size_t i = 0; i < pts.size(); ++i) Vec3TransformCoord(&out[i], pts[i], m);
        // Together with the clobber below, this makes the stored results count as used, so the
        // loop cannot be optimised away.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TransformCoord)->Arg(4096);

void BM_TransformCoordBaseline(benchmark::State& state) {
    auto pts = Points(size_t(state.range(0)));
    std::vector<Vec3> out(pts.size());
    const Mat4 m = Transform();
    for (auto _ : state) {
        for (size_t i = 0; i < pts.size(); ++i) {
            const Vec3 p = pts[i];
            // Row vector times matrix: each result takes one column, and row 3 adds the
            // translation.
            float x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
            float y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
            float z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
            float w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
            // This transform leaves w at 1, but the divide stays so that the work matches the
            // library call.
            out[i] = Vec3(x / w, y / w, z / w);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TransformCoordBaseline)->Arg(4096);

void BM_TransformBoundingBox(benchmark::State& state) {
    const Mat4 m = Transform();
    Zelta::BoundingBox box{Vec3(-1, -2, -3), Vec3(4, 5, 6)}, out;
    for (auto _ : state) {
        Zelta::TransformBoundingBox(out, box, m);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_TransformBoundingBox);

void BM_MatrixMultiply(benchmark::State& state) {
    Mat4 a = Transform(), b = Transform(), c;
    for (auto _ : state) {
        MatrixMultiply(&c, a, b);
        // Inputs never change between iterations, so the result must be marked as used.
        benchmark::DoNotOptimize(c);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MatrixMultiply);

}  // namespace
