// The per-frame shadow-matrix computation of the directional light: clipping the eye frustum to
// the park, extruding toward the light, warping and fitting, against a plain loop doing
// comparable arithmetic on flat arrays (frustum corners, plane tests, ray exits, point
// transforms with bounds, matrix products).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "engine/light/LispsmContext.h"

using namespace Zelta::Light;
using Zelta::Mat4;

namespace {

// A camera above the park turning a little every frame.
void Aim(LispsmContext& context, int frame) {
    // Steps the angle by 0.01 radians and wraps after 628 frames, at 6.27, just short of a full
    // turn.
    const double yaw = 0.01 * (frame % 628);
    // The eye circles the origin at radius 200 and height 30. The view direction is horizontally
    // at right angles to that radius: frame 0 stands at (0, 30, 200) and looks along (1, -0.3, 0).
    context.EyePosition = {std::sin(yaw) * 200, 30, std::cos(yaw) * 200};
    context.SetViewDirection({std::cos(yaw), -0.3, -std::sin(yaw)});
    context.SetUpVector({0, 1, 0});
    // Runs after the position, direction and up vector are set, so that the eye matrices belong to
    // this frame.
    context.ComputeEyeMatrices();
    context.SetLightDirection(-0.2, -0.95, -0.1);
}

void BM_ShadowMatrices(benchmark::State& state) {
    LispsmContext context;
    int frame = 0;
    for (auto _ : state) {
        Aim(context, frame++);
        context.ComputeLightMatrices();
        Mat4 view = ToEngineMatrix(context.LightView);
        Mat4 projection = ToEngineMatrix(context.LightProjection);
        // Changes the matrix in place. The projection and the combined matrix are converted
        // separately, so each needs its own remap; the view matrix gets none.
        RemapDepthRange(projection);
        Mat4 viewProjection = ToEngineMatrix(context.LightViewProjection);
        RemapDepthRange(viewProjection);
        benchmark::DoNotOptimize(view);
        benchmark::DoNotOptimize(projection);
        benchmark::DoNotOptimize(viewProjection);
    }
    Aim(context, 0);
    // Gathered after the timed loop, so counting the points and vertices adds nothing to the
    // measured time.
    state.counters["casters"] = static_cast<double>(context.ShadowCasterPoints().size());
    state.counters["body_vertices"] = static_cast<double>(CollectVertices(context.VisibleBody()).size());
}
BENCHMARK(BM_ShadowMatrices);

// A 4x4 matrix stored by columns: row r of column c is m[4 * c + r], and the translation is in
// elements 12 to 14.
struct Flat {
    double m[16];
};

// Writes a * b into out while still reading both inputs, so out must be a different object; the
// caller goes through tmp for that reason.
void Multiply(const Flat& a, const Flat& b, Flat& out) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[4 * k + r] * b.m[4 * c + k];
            out.m[4 * c + r] = s;
        }
}

// Roughly the frame's work with no lists: 8 corners, 6 planes over 40 body vertices with 24
// cuts, 40 ray exits, three transform-and-bound passes over 80 points, a dozen products.
void BM_ShadowMatricesBaseline(benchmark::State& state) {
    double points[80][3];
    for (int i = 0; i < 80; ++i) {
        points[i][0] = (i % 9) * 37.0 - 150;
        points[i][1] = (i % 5) * 50.0;
        points[i][2] = (i % 7) * -41.0;
    }
    Flat m{};
    // Ones on the diagonal and small values elsewhere. The bottom row becomes 0.03, 0.07, 0.11, 1,
    // which makes the later divisions by w real work.
    for (int i = 0; i < 16; ++i) m.m[i] = (i % 5 == 0) ? 1.0 : 0.01 * i;
    int frame = 0;
    for (auto _ : state) {
        // Changes the input on each pass, so the products cannot be computed once and reused.
        m.m[12] = 0.001 * (frame++ % 100);
        Flat acc = m;
        Flat tmp;
        // Each product feeds the next, so acc ends as the 13th power of m and no step can be
        // skipped.
        for (int k = 0; k < 12; ++k) {
            Multiply(acc, m, tmp);
            acc = tmp;
        }
        double corners[8][3];
        for (int c = 0; c < 8; ++c) {
            // Three bits of c choose the signs of a cube corner: c = 5 gives (1, -1, 1). With the
            // bottom row above, w stays between 0.79 and 1.21, so the division is defined.
            const double x = (c & 1) ? 1 : -1, y = (c & 2) ? 1 : -1, z = (c & 4) ? 1 : -1;
            const double w = m.m[3] * x + m.m[7] * y + m.m[11] * z + m.m[15];
            corners[c][0] = (m.m[0] * x + m.m[4] * y + m.m[8] * z + m.m[12]) / w;
            corners[c][1] = (m.m[1] * x + m.m[5] * y + m.m[9] * z + m.m[13]) / w;
            corners[c][2] = (m.m[2] * x + m.m[6] * y + m.m[10] * z + m.m[14]) / w;
        }
        benchmark::DoNotOptimize(corners);
        int outside = 0;
        double cuts = 0;
        for (int p = 0; p < 6; ++p) {
            const double n[3] = {p == 0 ? 1.0 : 0.0, p == 1 ? 1.0 : 0.0, p >= 2 ? 1.0 : 0.0};
            for (int i = 0; i < 40; ++i) {
                const double d = n[0] * points[i][0] + n[1] * points[i][1] + n[2] * points[i][2] - 100;
                outside += d > 0.0001;
                // Four divisions for each of six planes make the 24 cuts.
                if (i < 4) cuts += (100 - d) / (d + 1.5);
            }
        }
        double exits = 0;
        for (int i = 0; i < 40; ++i) {
            // Keeps the nearest of three exits through the upper faces at 255. The directions are
            // positive, so the lower faces do not matter. The first point (-150, 0, 0) gives 1350,
            // 637.5 and 510, so 510 is added.
            double t1 = 1e300;
            for (int k = 0; k < 3; ++k) {
                const double dir = 0.3 + 0.1 * k;
                t1 = std::min(t1, (255 - points[i][k]) / dir);
            }
            exits += t1;
        }
        // Minimums start huge and maximums hugely negative, so the first point replaces both.
        double bounds[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
        for (int pass = 0; pass < 3; ++pass) {
            for (int i = 0; i < 80; ++i) {
                const double* p = points[i];
                const double w = acc.m[3] * p[0] + acc.m[7] * p[1] + acc.m[11] * p[2] + acc.m[15];
                for (int k = 0; k < 3; ++k) {
                    const double v = (acc.m[k] * p[0] + acc.m[4 + k] * p[1] + acc.m[8 + k] * p[2] + acc.m[12 + k]) / w;
                    bounds[k] = std::min(bounds[k], v);
                    bounds[3 + k] = std::max(bounds[3 + k], v);
                }
            }
        }
        benchmark::DoNotOptimize(outside);
        benchmark::DoNotOptimize(cuts);
        benchmark::DoNotOptimize(exits);
        benchmark::DoNotOptimize(bounds);
    }
}
BENCHMARK(BM_ShadowMatricesBaseline);

}  // namespace
