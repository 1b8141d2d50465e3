#include "CoasterTrackData.h"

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
    // Two turns of radius 40, falling 30 per turn, banked inward.
    for (int k = 0; k <= 16; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / 8.0f;
        p.push_back({Vec3(40.0f - 40.0f * std::cos(a), 80.0f - 3.75f * static_cast<float>(k), 40.0f * std::sin(a)),
                     k == 0 ? 0.0f : -0.35f});
    }
    return p;
}

std::vector<Point> Circuit() {
    std::vector<Point> p;
    // An oval of 12 nodes back to its start.
    for (int k = 0; k <= 12; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k % 12) / 12.0f;
        p.push_back({Vec3(60.0f - 60.0f * std::cos(a), 20.0f + 6.0f * std::sin(a), 120.0f * std::sin(a))});
    }
    return p;
}

}  // namespace

std::vector<std::uint8_t> MakeTrackFile(int number) {
    CoasterChunk::TrackFile file;
    switch (number) {
        case 0: file = Track(LiftHill(), false); break;
        case 1: file = Track(LoopRun(), false); break;
        case 2: file = Track(Helix(), false); break;
        default: file = Track(Circuit(), true); break;
    }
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
