// The formations a token group's pattern value selects: one token (and glow) per point.
#include <cmath>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/quadtree/QuadTree.h"
#include "game/play/Token.h"
#include "sys/math/Math.h"

using Zelta::Vec3;

namespace {

// A path of `count` world points: the anchors but the last in order, then on a straight line from
// the last but one anchor to the last.
std::vector<Vec3> FixedPath(const std::vector<Vec3>& anchors, int count) {
    std::vector<Vec3> points;
    const int a = static_cast<int>(anchors.size());
    for (int k = 0; k < a - 1; ++k) points.push_back(anchors[k]);
    // Needs at least two anchors, since a - 2 is used as an index.
    const Vec3 from = anchors[a - 2], to = anchors[a - 1];
    // Counts the steps of the last leg. With 3 anchors and 43 points, two anchors are copied and
    // steps is 41; t then runs from 1/41 to 41/41, so the path ends exactly on the last anchor.
    // The count must be at least the number of anchors, or steps drops to zero or below.
    const int steps = count - 1 - (a - 2);
    for (int k = a - 1; k < count; ++k) {
        const float t = static_cast<float>(k - (a - 2)) / static_cast<float>(steps);
        points.push_back(from + (to - from) * t);
    }
    return points;
}

std::vector<Vec3> WorldPath(int pattern) {
    switch (pattern) {
        case 28: return FixedPath({{227.1f, 45, -37.1f}, {213.4f, 45, -41.0f}, {-322.2f, 45, -431.6f}}, 43);
        case 29: return FixedPath({{-174.2f, 45, 485.9f}, {-155.8f, 45, 486.9f}, {252.2f, 45, -14.2f}}, 54);
        case 30: {
            std::vector<Vec3> low = FixedPath({{236.8f, 45, -393.1f}, {439.6f, 45, -699.5f}}, 15);
            std::vector<Vec3> points = low;
            // Repeats the 15 low points at height 95, which makes 30 in all.
            for (Vec3 p : low) points.push_back({p.x, 95.0f, p.z});
            return points;
        }
        case 31: return FixedPath({{-210.5f, 45, 526.2f}, {-211.6f, 45, 540.7f}, {105.5f, 45, 1015.9f}}, 35);
        // Formation sends only 28 to 32 here, so this is pattern 32.
        default: return FixedPath({{-211.6f, 45, 540.7f}, {228.1f, 45, 1028.0f}}, 38);
    }
}

Vec3 RotatedAboutX(const Vec3& q, float angle) {
    Zelta::Mat4 m;
    sys::math::MatrixRotationX(&m, angle);
    Vec3 out = q;
    Zelta::Vec3TransformCoord(out, m);
    return out;
}

Vec3 RotatedAboutY(const Vec3& q, float angle) {
    Zelta::Mat4 m;
    sys::math::MatrixRotationY(&m, angle);
    Vec3 out = q;
    Zelta::Vec3TransformCoord(out, m);
    return out;
}

// The formation's points, and whether they are local to the placement's frame.
std::vector<Vec3> Formation(int pattern, const Vec3& p, bool& local) {
    std::vector<Vec3> points;
    local = false;
    const auto each = [&points](int n, auto point) {
        for (int k = 0; k < n; ++k) points.push_back(point(static_cast<float>(k)));
    };
    // These patterns give world points, built from p or from fixed coordinates, and return while
    // local is still false. The placement's rotation therefore has no effect on them.
    switch (pattern) {
        case 0: each(5, [&](float k) { return Vec3{p.x, p.y + 10, p.z - 20 + 10 * k}; }); return points;
        case 4: each(5, [&](float k) { return Vec3{p.x - 20 + 10 * k, p.y + 10, p.z}; }); return points;
        case 18: each(10, [&](float k) { return Vec3{p.x, p.y + 10 * k, p.z}; }); return points;
        case 20: each(10, [&](float k) { return Vec3{p.x, p.y, p.z + 10 * k}; }); return points;
        case 21: each(10, [&](float k) { return Vec3{p.x + 10 * k, p.y, p.z}; }); return points;
        case 28: case 29: case 30: case 31: case 32: return WorldPath(pattern);
        default: break;
    }
    local = true;
    // A tenth of a full turn, 36 degrees: ten points close a ring, the last at 324 degrees, so
    // none falls on the first.
    constexpr float kStep = 0.62831855f;
    switch (pattern) {
        case 1:
            each(10, [](float k) {
                const float a = k * kStep;
                // An upright ring around a centre 50 up: k = 0 gives height 75 and k = 5 gives 25.
                return Vec3{25 * std::sin(a), 25 * std::cos(a) + 50, 0};
            });
            return points;
        case 2:
            each(10, [](float k) {
                const float a = k * kStep;
                return Vec3{0, 25 * std::cos(a) + 50, 25 * std::sin(a)};
            });
            return points;
        case 3:
            each(10, [](float k) {
                const float a = k * kStep;
                return Vec3{30 * std::cos(a), 10, 30 * std::sin(a)};
            });
            return points;
        case 9: case 10: case 24: case 25:
            each(10, [pattern](float k) {
                const float a = k * kStep;
                const Vec3 q{25 * std::sin(a) + 25, 25 * std::cos(a) + 25, 0};
                // The ring is tilted 45 degrees about X, one way for 9 and 24, the other for 10
                // and 25. The turn about Y has to follow the tilt, as swapping the two rotations
                // would give another shape.
                Vec3 r = RotatedAboutX(q, pattern == 9 || pattern == 24 ? 0.7853982f : -0.7853982f);
                if (pattern >= 24) r = RotatedAboutY(r, 0.7853982f);
                return r;
            });
            return points;
        case 11: case 12: case 19: case 27: {
            const int n = pattern == 19 ? 20 : pattern == 27 ? 28 : 10;
            const float h = pattern == 12 ? 10.0f : 3.0f;
            each(n, [pattern, h](float k) {
                // A rising spiral. Pattern 19 spreads 20 points over two turns, from height 3 to
                // 60; pattern 27 climbs to 84 with 28 points, starting a quarter turn back.
                // Patterns 11 and 12 make one turn and differ only in the rise per point, 3 or 10.
                const float a = pattern == 19   ? k * 12.566371f / 20.0f
                                : pattern == 27 ? k * kStep - 1.5707964f
                                                : k * 6.2831855f / 10.0f;
                return Vec3{23 * std::cos(a), (k + 1) * h, 23 * std::sin(a)};
            });
            return points;
        }
        case 15: case 26: {
            const float r = pattern == 26 ? 27.5f : 25.0f;
            each(10, [pattern, r](float k) {
                const float t = k * 0.31415927f;
                const float u = r * (1 - std::cos(t));
                // Past a quarter turn the sine falls, so it is mirrored to keep v growing; both
                // forms give r at the joint.
                const float v = t < 1.5707964f ? r * std::sin(t) : r * (2 - std::sin(t));
                // Equals r times the squared sine of t, an arch that starts at 0, peaks at r for k
                // = 5 and comes down again. With r = 25 that peak is at u = v = w = 25.
                const float w = (1 - (std::cos(2 * t) + 1) * 0.5f) * r;
                return pattern == 15 ? Vec3{u, w, v} : Vec3{v, w, u};
            });
            return points;
        }
        case 16: case 17: case 22: case 23: {
            const float r = pattern == 17 || pattern == 23 ? -23.0f : 23.0f;
            const float shift = pattern >= 22 ? 1.5707964f : 0.0f;
            each(10, [r, shift](float k) {
                // Steps of 20 degrees, so ten points span a half circle from 0 to 180. A negative
                // r gives the opposite half, and the shift starts the arc a quarter turn later:
                // pattern 16 begins at z = 23, pattern 22 at x = 23.
                const float a = static_cast<float>(k * 0.3490658601125081) + shift;
                return Vec3{r * std::sin(a), 0, r * std::cos(a)};
            });
            return points;
        }
        default:
            // The single point is already the placement's world position; left local, it would be
            // moved by the placement a second time.
            local = false;
            points.push_back(p);
            return points;
    }
}

}  // namespace

int BuildTokenPattern(zeGame::zeToken& group, Zelta::SPT::zeIQuadTree* world) {
    const Vec3 p = group.m_Placement.m_Position;
    bool local = false;
    std::vector<Vec3> points = Formation(group.m_Pattern, p, local);
    if (local) {
        Vec3 forward, up;
        Zelta::AnglesToDirection(group.m_Placement.m_Rotation, forward, up);
        Zelta::Mat4 view, frame;
        sys::math::MatrixLookAtLH(&view, p, p + forward, up);
        // The view matrix takes world points into the placement's frame, so its inverse brings
        // local points out, with local z along forward. For pattern 3 the first point, (30, 10,
        // 0), lands 30 along the frame's x axis and 10 along its up from p.
        sys::math::MatrixInverse(&frame, nullptr, view);
        for (Vec3& point : points) Zelta::Vec3TransformCoord(point, frame);
    }
    for (const Vec3& point : points) {
        // Without a token entity nothing is built, glows included.
        if (!group.m_TokenEntity) break;
        if (Zelta::zeIInstance* token = group.m_TokenEntity->CreateInstance(L"Token", point, {1, 1, 1}, {0, 0, 0}, 0)) {
            group.m_Tokens.push_back(token);
            if (world) world->InsertNode(token);
        }
        if (!group.m_GlowEntity) continue;
        if (Zelta::zeIInstance* glow = group.m_GlowEntity->CreateInstance(L"TokenGlow", point, {1, 1, 1}, {0, 0, 0}, 0)) {
            // Token and glow of a point are appended in the same pass because zeToken::Update
            // pairs the two lists by index.
            group.m_Glows.push_back(glow);
            if (world) world->InsertNode(glow);
        }
    }
    return 1;
}
