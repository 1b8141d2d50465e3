/*
 * Supplies a fixed, rolling ground without loading a map. The constructor fills a grid of heights
 * from a sine and a cosine, Height blends between its points, and both GetHeightAt and Pick answer
 * through Height, so the two queries agree on one surface.
 */
#pragma once
// A terrain for the benchmarks that build supports down to the ground.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/core/PickRay.h"
#include "engine/core/PickResult.h"
#include "engine/terrain/Terrain.h"
#include "sys/math/Math.h"

// 257 x 257 heights 4 apart, rolling; rays are walked down a unit at a time.
class BenchHeightField : public Zelta::zeITerrain {
public:
    static constexpr int kSide = 257;
    static constexpr float kSpacing = 4.0f;
    BenchHeightField() : m_Heights(kSide * kSide) {
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x)
                m_Heights[static_cast<std::size_t>(z * kSide + x)] =
                    20.0f + 10.0f * std::sin(static_cast<float>(x) * 0.05f) * std::cos(static_cast<float>(z) * 0.07f);
    }
    float Height(float x, float z) const {
        // The grid is centred on the world origin: x = 10 gives 10 / 4 + 128 = 130.5, so columns
        // 130 and 131 are blended half and half. The clamp stops at 255.999, which keeps ix + 1
        // within the last index, 256, for points off the edge.
        const float gx = std::clamp(x / kSpacing + kSide / 2, 0.0f, kSide - 1.001f);
        const float gz = std::clamp(z / kSpacing + kSide / 2, 0.0f, kSide - 1.001f);
        const int ix = static_cast<int>(gx), iz = static_cast<int>(gz);
        const float fx = gx - static_cast<float>(ix), fz = gz - static_cast<float>(iz);
        auto at = [&](int a, int b) { return m_Heights[static_cast<std::size_t>(b * kSide + a)]; };
        const float top = at(ix, iz) + (at(ix + 1, iz) - at(ix, iz)) * fx;
        const float bottom = at(ix, iz + 1) + (at(ix + 1, iz + 1) - at(ix, iz + 1)) * fx;
        return top + (bottom - top) * fz;
    }
    int GetHeightAt(float* h, float* slope, float x, float z, Zelta::Vec3*) override {
        if (h) *h = Height(x, z);
        if (slope) *slope = 0.0f;
        return 1;
    }
    Zelta::zePickResult* Pick(Zelta::zePickResult* result, const Zelta::zePickRay& ray) override {
        result->hit = 0;
        const Zelta::Vec3 d = ray.end - ray.start;
        const float length = sys::math::Vec3Length(d);
        // The first sample at or under the ground ends the walk. Its y is then set to the surface,
        // while x and z stay those of the sample. On a miss the position is left as it was.
        for (float t = 0.0f; t <= length; t += 1.0f) {
            const Zelta::Vec3 p = ray.start + d * (t / length);
            if (p.y > Height(p.x, p.z)) continue;
            result->hit = 1;
            result->position = Zelta::Vec3(p.x, Height(p.x, p.z), p.z);
            break;
        }
        return result;
    }

private:
    std::vector<float> m_Heights;
};
