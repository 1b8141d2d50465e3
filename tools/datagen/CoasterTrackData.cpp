#include "CoasterTrackData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "game/files/CoasterChunk.h"
#include "sys/os/BinaryWriter.h"

namespace {

using Zelta::Vec3;
constexpr float kPi = std::numbers::pi_v<float>;

struct Point {
    Vec3 position;
    float roll = 0.0f;
};

// A node with its heading toward `next` (yaw about y from +z, pitch up from the horizontal) and
// handles a third of the chord, the way the editor shapes a run of nodes.
CoasterChunk::Node NodeAt(const Point& at, const Vec3& toward, float chord) {
    CoasterChunk::Node n;
    n.position = at.position;
    const Vec3 d = toward;
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    n.angles = Vec3(std::atan2(d.x, d.z), std::atan2(d.y, flat), at.roll);
    n.stepCount = 21;
    n.handle1 = n.handle2 = chord / 3.0f;
    return n;
}

CoasterChunk::TrackFile Track(const std::vector<Point>& points, bool closed) {
    CoasterChunk::TrackFile file;
    // Record i holds segment i + 1, from node i to node i + 1; segment 0 is the coaster's own start.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3 a = points[i].position, b = points[i + 1].position;
        const Vec3 d = b - a;
        const float chord = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const Vec3 after = i + 2 < points.size() ? points[i + 2].position - b : d;
        CoasterChunk::Segment s;
        s.start = NodeAt(points[i], d, chord);
        s.end = NodeAt(points[i + 1], after, chord);
        file.segments.push_back(s);
    }
    file.tail.closed1 = file.tail.closed2 = closed ? 1 : 0;
    file.tail.railColour = Vec3(0.8f, 0.1f, 0.1f);
    file.tail.supportColour = Vec3(0.6f, 0.6f, 0.6f);
    file.tail.tieColour = Vec3(0.25f, 0.25f, 0.25f);
    file.tail.stageTime = 60.0f;
    return file;
}

std::vector<Point> LiftHill() {
    std::vector<Point> p;
    const float heights[] = {20, 20, 32, 50, 68, 82, 86, 86};
    for (int i = 0; i < 8; ++i) p.push_back({Vec3(0, heights[i], 40.0f * static_cast<float>(i))});
    return p;
}

std::vector<Point> LoopRun() {
    std::vector<Point> p{{Vec3(0, 20, 0)}, {Vec3(0, 20, 50)}};
    // A loop of radius 25 standing on the track, drifting sideways so it does not meet itself.
    for (int k = 1; k < 8; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / 8.0f;
        p.push_back({Vec3(1.5f * static_cast<float>(k), 45.0f - 25.0f * std::cos(a), 50.0f + 25.0f * std::sin(a))});
    }
    p.push_back({Vec3(12, 20, 50)});
    p.push_back({Vec3(12, 20, 110)});
    return p;
}

std::vector<Point> Helix() {
    std::vector<Point> p;
    // Two turns of radius 40, climbing 30 per turn, banked inward.
    for (int k = 0; k <= 16; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / 8.0f;
        p.push_back({Vec3(40.0f - 40.0f * std::cos(a), 20.0f + 3.75f * static_cast<float>(k), 40.0f * std::sin(a)),
                     k == 0 ? 0.0f : -0.35f});
    }
    return p;
}

std::vector<Point> Circuit() {
    std::vector<Point> p;
    // An oval of 12 nodes back to its start, rising on its far side.
    for (int k = 0; k <= 12; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k % 12) / 12.0f;
        p.push_back({Vec3(60.0f - 60.0f * std::cos(a), 23.0f - 3.0f * std::cos(a), 120.0f * std::sin(a))});
    }
    return p;
}

// The nodes of track `number`, and whether it closes on its start.
std::vector<Point> TrackPoints(int number) {
    switch (number) {
        case 0: return LiftHill();
        case 1: return LoopRun();
        case 2: return Helix();
        default: return Circuit();
    }
}

// Through the nodes as the track runs: a Catmull-Rom curve, `per` samples a segment.
std::vector<Vec3> Curve(const std::vector<Point>& points, int per) {
    std::vector<Vec3> out;
    const std::size_t n = points.size();
    const auto at = [&](std::ptrdiff_t i) {
        return points[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(n) - 1))]
            .position;
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const auto k = static_cast<std::ptrdiff_t>(i);
        const Vec3 p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
        for (int j = 0; j < per; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(per);
            const float t2 = t * t, t3 = t2 * t;
            out.push_back((p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                           (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
                          0.5f);
        }
    }
    out.push_back(points.back().position);
    return out;
}

// A track's picture: the run seen from above one side over sky and grass, red rails on grey
// supports down to the ground, fitted into the square with a margin. B, G, R, A texels.
std::vector<std::uint8_t> TrackPicture(const std::vector<Point>& points, int size) {
    const float yaw = 1.05f, elevation = 0.35f;
    const auto project = [&](const Vec3& p) {
        const float across = p.x * std::cos(yaw) + p.z * std::sin(yaw);
        const float depth = p.z * std::cos(yaw) - p.x * std::sin(yaw);
        return std::array<float, 2>{across, p.y * std::cos(elevation) + depth * std::sin(elevation)};
    };
    const std::vector<Vec3> curve = Curve(points, 24);
    float minU = 1e9f, maxU = -1e9f, minV = 1e9f, maxV = -1e9f;
    for (const Vec3& p : curve)
        for (const float y : {p.y, 0.0f}) {
            const auto [u, v] = project(Vec3(p.x, y, p.z));
            minU = std::min(minU, u), maxU = std::max(maxU, u), minV = std::min(minV, v), maxV = std::max(maxV, v);
        }
    const float margin = 4.0f, span = static_cast<float>(size) - 2.0f * margin;
    const float scale = span / std::max(maxU - minU, maxV - minV);
    const float offU = margin + (span - (maxU - minU) * scale) * 0.5f;
    const float offV = margin + (span - (maxV - minV) * scale) * 0.5f;
    const auto pixel = [&](const Vec3& p) {
        const auto [u, v] = project(p);
        return std::array<float, 2>{offU + (u - minU) * scale, static_cast<float>(size) - (offV + (v - minV) * scale)};
    };

    std::vector<std::uint8_t> texels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const auto put = [&](int x, int y, std::array<std::uint8_t, 3> bgr) {
        if (x < 0 || y < 0 || x >= size || y >= size) return;
        std::uint8_t* t =
            &texels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4];
        t[0] = bgr[0], t[1] = bgr[1], t[2] = bgr[2], t[3] = 255;
    };
    const int horizon = size * 3 / 5;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const auto shade = static_cast<std::uint8_t>(y * 40 / size);
            put(x, y,
                y < horizon ? std::array<std::uint8_t, 3>{250, static_cast<std::uint8_t>(215 + shade / 2),
                                                          static_cast<std::uint8_t>(170 + shade)}
                            : std::array<std::uint8_t, 3>{70, 150, 80});
        }
    const auto line = [&](const Vec3& a, const Vec3& b, std::array<std::uint8_t, 3> bgr, int width) {
        const auto pa = pixel(a), pb = pixel(b);
        const int steps = 1 + static_cast<int>(2.0f * std::max(std::abs(pb[0] - pa[0]), std::abs(pb[1] - pa[1])));
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const int x = static_cast<int>(std::floor(pa[0] + (pb[0] - pa[0]) * t));
            const int y = static_cast<int>(std::floor(pa[1] + (pb[1] - pa[1]) * t));
            for (int dy = 0; dy < width; ++dy)
                for (int dx = 0; dx < width; ++dx) put(x + dx, y + dy, bgr);
        }
    };
    for (const Point& p : points) line(p.position, Vec3(p.position.x, 0, p.position.z), {150, 150, 150}, 1);
    for (std::size_t i = 0; i + 1 < curve.size(); ++i) line(curve[i], curve[i + 1], {30, 30, 205}, 2);
    return texels;
}

}  // namespace

std::vector<std::uint8_t> MakeTrackFile(int number) {
    // Node positions are the world's: the runs are drawn from (0, 20, 0) heading +z and laid where
    // they continue the editor's default coaster, whose first piece ends at (100, 61, -1215)
    // heading +z.
    const Vec3 shift(100.0f, 41.0f, -1215.0f);
    std::vector<Point> points = TrackPoints(number);
    for (Point& p : points) p.position = p.position + shift;
    CoasterChunk::TrackFile file = Track(points, number == 3);
    sys::os::BinaryWriter w;
    CoasterChunk::WriteTrackFile(w, file);
    return w.Take();
}

bool WriteCoasterTrackFiles(const std::filesystem::path& data,
                            bool (*write)(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)) {
    bool ok = true;
    for (int n = 0; n < 4; ++n) ok &= write(data / "Tracks" / ("Track" + std::to_string(n) + ".qmx"), MakeTrackFile(n));
    return ok;
}

bool WriteCoasterTrackThumbnails(const std::filesystem::path& data, const DataWriters& writers) {
    // Inside the library palette's 64-pixel buttons with their frames.
    constexpr int kSize = 56;
    bool ok = true;
    for (int n = 0; n < 4; ++n)
        ok &= writers.write(data / "Tracks" / ("Track" + std::to_string(n) + ".dds"),
                            writers.dds(kSize, kSize, TrackPicture(TrackPoints(n), kSize)));
    return ok;
}
