#include "EngineTrackData.h"

#include <array>
#include <cmath>

#include "sys/os/BinaryWriter.h"

namespace {

struct Point2 {
    float x, y;
};
// One spline of a points file: its value and its nodes in the x-y plane.
struct Shape {
    float value;
    std::vector<Point2> nodes;
};
using Set = std::vector<Shape>;

// Spline-point files: a set count, per set a spline count, per spline its value, a point count
// and per point the position and the incoming and outgoing control points. The control points
// lie along the line through the neighbours, so the heading follows the shape.
std::vector<std::uint8_t> MakePoints(const std::vector<Set>& sets) {
    sys::os::BinaryWriter w;
    w.WriteI32(static_cast<std::int32_t>(sets.size()));
    for (const Set& set : sets) {
        w.WriteI32(static_cast<std::int32_t>(set.size()));
        for (const Shape& shape : set) {
            w.WriteF32(shape.value);
            const auto& n = shape.nodes;
            w.WriteI32(static_cast<std::int32_t>(n.size()));
            for (std::size_t i = 0; i < n.size(); ++i) {
                const Point2& before = n[i == 0 ? 0 : i - 1];
                const Point2& after = n[i + 1 == n.size() ? i : i + 1];
                float dx = after.x - before.x, dy = after.y - before.y;
                const float length = std::sqrt(dx * dx + dy * dy);
                const float handle = 0.05f;
                dx = length > 0 ? dx / length * handle : 0;
                dy = length > 0 ? dy / length * handle : 0;
                for (const float f :
                     {n[i].x, n[i].y, 0.0f, n[i].x - dx, n[i].y - dy, 0.0f, n[i].x + dx, n[i].y + dy, 0.0f})
                    w.WriteF32(f);
            }
        }
    }
    return w.Take();
}

// A track bed from left to right: raised sides (nodes 0 to 2), the edge nodes 2 and 7 and a
// flat middle (3 to 6).
Shape Bed(float value, float side) {
    return {value,
            {{-1.0f, side},
             {-0.85f, side * 0.5f},
             {-0.6f, 0.0f},
             {-0.4f, 0.0f},
             {-0.15f, 0.0f},
             {0.15f, 0.0f},
             {0.4f, 0.0f},
             {0.6f, 0.0f},
             {0.85f, side * 0.5f},
             {1.0f, side}}};
}

}  // namespace

bool WriteEngineTrackData(const std::filesystem::path& data,
                          bool (*write)(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)) {
    const std::filesystem::path tracks = data / "Tracks";
    const Set trivial{{0.0f, {{0.0f, 0.0f}, {1.0f, 0.0f}}}};
    bool ok = true;
    ok &= write(tracks / "TrackSide.pts", MakePoints({trivial}));
    ok &= write(tracks / "TrackMiddle.pts", MakePoints({trivial}));
    ok &= write(tracks / "TrackOffset.pts", MakePoints({trivial}));
    // Two sets of two templates, placed at a quarter and a half of each step.
    ok &= write(tracks / "TrackFull.pts",
                MakePoints({{Bed(0.25f, 0.5f), Bed(0.5f, 0.6f)}, {Bed(0.25f, 0.7f), Bed(0.5f, 0.4f)}}));
    // The fences, rising from the edge and leaning out: left, then right.
    ok &= write(tracks / "TrackFence.pts",
                MakePoints({{{0.0f, {{0.0f, 0.0f}, {-0.02f, 0.33f}, {-0.04f, 0.66f}, {-0.05f, 1.0f}}}},
                            {{0.0f, {{0.0f, 0.0f}, {0.02f, 0.33f}, {0.04f, 0.66f}, {0.05f, 1.0f}}}}}));
    return ok;
}
