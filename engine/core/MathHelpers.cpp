/*
 * Vector, matrix and angle helpers over the sys::math types, with half-float packing, overlap
 * tests and a file extension change. Results mostly go out through a reference with a return of 1
 * whatever the input; the overlap and containment tests return 1 or 0 as their answer.
 * AnglesToDirection and DirectionToAngles are inverses in radians, while DirectionToAnglesDegrees
 * follows other conventions and its angles cannot be fed back. TriangleBoxOverlap ends in
 * PlaneBoxOverlap, which takes its box as centred on the origin.
 */
#include "engine/core/MathHelpers.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "sys/os/Path.h"
#include "sys/os/Random.h"
#include "sys/os/Text.h"

namespace Zelta {

namespace sm = sys::math;

int MatrixLookAt(Mat4& out, const Vec3& eye, const Vec3& at, const Vec3& up) {
    sm::MatrixLookAtLH(&out, eye, at, up);
    return 1;
}

int MatrixTranslation(Mat4& out, const Vec3& t) {
    sm::MatrixTranslation(&out, t.x, t.y, t.z);
    return 1;
}

int MatrixScaling(Mat4& out, const Vec3& s) {
    sm::MatrixScaling(&out, s.x, s.y, s.z);
    return 1;
}

int MatrixRotationAxis(Mat4& out, const Vec3& axis, float angle) {
    sm::MatrixRotationAxis(&out, axis, angle);
    return 1;
}

int MatrixIdentity(Mat4& out) {
    out = Mat4();
    return 1;
}

int MatrixCopy(Mat4& destination, const Mat4& source) {
    destination = source;
    return 1;
}

// Blends element by element, so a blend of two rotations is in general not a rotation. Elements 2
// and 6 at t 0.25 give 6 * 0.25 + 2 * 0.75 = 3. The local result lets `out` be one of the inputs.
int MatrixLerp(Mat4& out, const Mat4& start, const Mat4& end, float t) {
    Mat4 r;
    const float u = 1.0f - t;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = end.m[i][j] * t + start.m[i][j] * u;
    out = r;
    return 1;
}

// t is not clamped: from 0 to 10, a t of 1.5 gives 15.
int Vec3Lerp(Vec3& out, const Vec3& from, const Vec3& to, float t) {
    out = Vec3(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
    return 1;
}

int QuaternionSlerp(Quat& out, const Quat& q1, const Quat& q2, float t) {
    sm::QuaternionSlerp(&out, q1, q2, t);
    return 1;
}

int Vec3TransformCoord(Vec3& v, const Mat4& m) {
    sm::Vec3TransformCoord(&v, v, m);
    return 1;
}

int Vec3TransformNormal(Vec3& v, const Mat4& m) {
    sm::Vec3TransformNormal(&v, v, m);
    return 1;
}

int Vec4Transform(Vec4& out, const Vec4& in, const Mat4& m) {
    sm::Vec4Transform(&out, in, m);
    return 1;
}

int Vec3Normalize(Vec3& out, const Vec3& in) {
    sm::Vec3Normalize(&out, in);
    return 1;
}

int Vec3Cross(Vec3& out, const Vec3& a, const Vec3& b) {
    sm::Vec3Cross(&out, a, b);
    return 1;
}

// Angles are yaw, pitch and roll in radians. Roll is negated here, and DirectionToAngles relies on
// that sign. A yaw of pi/2 alone turns the direction to (1,0,0).
int AnglesToDirection(const Vec3& angles, Vec3& direction, Vec3& up) {
    Mat4 r;
    sm::MatrixRotationYawPitchRoll(&r, angles.x, angles.y, -angles.z);
    Vec3 d(0, 0, 1), u(0, 1, 0);
    sm::Vec3TransformNormal(&direction, d, r);
    sm::Vec3TransformNormal(&up, u, r);
    return 1;
}

int DirectionToAngles(const Vec3& direction, const Vec3& up, Vec3& angles) {
    const Vec3 d = direction;
    const float yaw = std::atan2(d.x, d.z);
    const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    // Roll is what remains of `up` once yaw and pitch are undone: the inverse brings it back to
    // the XY plane, where an unrolled up is (0,1,0) and atan2(x, y) gives 0.
    Mat4 r, inverse;
    sm::MatrixRotationYawPitchRoll(&r, yaw, pitch, -0.0f);
    sm::MatrixInverse(&inverse, nullptr, r);
    Vec3 v;
    sm::Vec3TransformNormal(&v, up, inverse);
    angles = Vec3(yaw, pitch, std::atan2(v.x, v.y));
    return 1;
}

namespace {
// Every intermediate is a float; the constants are doubles, as the display code had them.
float Shift(float v) {
    // Pushes the value 0.05 away from zero, then wraps once: 359.98 becomes 360.03 and then 0.03,
    // while 0 becomes 0.05.
    float r = v >= 0 ? static_cast<float>(v + 0.05) : static_cast<float>(v - 0.05);
    if (r > 360)
        r = static_cast<float>(r - 360.0);
    else if (r < -360)
        r = static_cast<float>(r + 360.0);
    return r;
}
}  // namespace

int DirectionToAnglesDegrees(const Vec3& direction, const Vec3& up, Vec3& angles) {
    const Vec3 d = direction;
    const Vec3 givenUp = up;
    const float a = std::atan2(d.x, d.z);
    // The heading is half a turn from the yaw of DirectionToAngles, brought into 0 to 2 pi:
    // direction (0,0,1) gives 0, then -pi, then pi, so 180 degrees; (1,0,0) gives 270.
    float h = a;
    if (a < 0) h = static_cast<float>(h + 6.28318530718);
    h = static_cast<float>(h - 3.14159265359);
    if (h < 0) h = static_cast<float>(h + 6.28318530718);
    const float yaw = static_cast<float>(h * 57.29577951308);

    // Positive when looking up, the opposite sign to DirectionToAngles.
    const float pitchRad = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    const float pitch = static_cast<float>(pitchRad * 57.29577951308);

    // Builds the up vector of an unrolled view: `w` is the horizontal right of the heading, and
    // three quarters of a turn about it lifts `d` to `u`. This keeps `u` at right angles to `d`
    // even when `d` is vertical, where a fixed (0,1,0) would be parallel to it.
    Mat4 r1, r2, look;
    sm::MatrixRotationAxis(&r1, Vec3(0, 1, 0), 1.5707963705f);
    Vec3 w(std::sin(a), 0, std::cos(a));
    sm::Vec3TransformNormal(&w, w, r1);
    sm::MatrixRotationAxis(&r2, w, 4.712389f);
    Vec3 u;
    sm::Vec3TransformNormal(&u, d, r2);
    sm::MatrixLookAtLH(&look, Vec3(0, 0, 0), d, u);
    Vec3 q;
    sm::Vec3TransformNormal(&q, givenUp, look);
    // In view space an unrolled up is (0,1,0), giving 0. An up leaning fully to +x gives 0 - pi/2,
    // negated to 90 degrees; leaning fully to -x gives -90.
    float c = static_cast<float>(std::atan2(q.y, std::sqrt(q.x * q.x + q.z * q.z)) - 1.570796326795);
    if (q.x >= 0) c = -c;
    const float roll = static_cast<float>(c * 57.29577951308);

    angles = Vec3(Shift(yaw), Shift(pitch), Shift(roll));
    return 1;
}

// One step towards the target; speed is distance per call. If the speed still points away after
// the acceleration, the value keeps moving away until later calls turn it round.
int ApproachValue(float& current, float& speed, float target, float acceleration, float maximumSpeed) {
    const float diff = current - target;
    if (diff >= 0) {
        speed = speed - acceleration;
        if (speed < -maximumSpeed) speed = -maximumSpeed;
    } else {
        speed = speed + acceleration;
        if (speed > maximumSpeed) speed = maximumSpeed;
    }
    const bool towards = (diff >= 0 && speed < 0) || (diff < 0 && speed >= 0);
    if (towards) {
        const float dist = std::fabs(diff);
        const float mag = std::fabs(speed);
        if (dist <= mag) {
            current = target;
            speed = 0;
            return 1;
        }
        // Finds the lowest speed from which steps of a, 2a, 3a and so on cover the distance, and
        // brakes to it. From 0 to 10 with acceleration 1, maximum 5 and speed 4: speed rises to 5,
        // the sums 1, 3, 6, 10 reach 10 at 4, and the value moves to 4. The next calls give 7,
        // then 10 by the snap above.
        float s = 0, covered = 0;
        // An acceleration of 0 or less could never reach the speed: leave it as it is.
        while (acceleration > 0 && mag > s) {
            s = s + acceleration;
            covered = covered + s;
            if (covered >= dist) {
                speed = diff < 0 ? s : -s;
                break;
            }
        }
    }
    current = current + speed;
    return 1;
}

float RandomInRange(float min, float max) { return MapRandom(sys::os::Rand(), min, max); }

// Nearest multiple of the grid, halves going away from zero. fmod keeps the sign of its first
// argument, so `half` must follow the sign of the value. With grid 5, 7 gives 7 - (4.5 - 2.5) = 5
// and 7.5 gives 10. A grid that is zero, negative or NaN leaves the value alone.
float SnapToGrid(float value, float grid) {
    if (!(grid > 0.0f)) return value;
    const double x = value;
    const double half = value < 0.0f ? -grid / 2.0 : grid / 2.0;
    return static_cast<float>(x - (std::fmod(x + half, static_cast<double>(grid)) - half));
}

// Linear: 0 gives min and kRandMax gives max.
float MapRandom(std::int32_t value, float min, float max) {
    return min + (static_cast<float>(value) / static_cast<float>(sys::os::kRandMax)) * (max - min);
}

std::uint16_t FloatToHalf(float value) {
    std::uint32_t b;
    std::memcpy(&b, &value, 4);
    if (b == 0) return 0;
    // Moves the exponent bias from 127 to 15. Below 0 the result is plain 0 without its sign;
    // above 31 it is held so it cannot spill into the sign bit. Mantissa bits are cut, not
    // rounded: -2.5 has exponent 128, so 16 here, and packs to 0xC100.
    int e = static_cast<int>((b >> 23) & 0xFF) - 112;
    if (e < 0) return 0;
    if (e > 31) e = 31;
    return static_cast<std::uint16_t>(((b >> 16) & 0x8000) | (static_cast<std::uint32_t>(e) << 10) |
                                      ((b >> 13) & 0x3FF));
}

namespace {
// No infinity or NaN among the matrix's and the box's values: packed tests of the exponent bits.
bool AllFinite(const Mat4& m, const BoundingBox& box) {
    using Bits = std::int32_t __attribute__((vector_size(16)));
    constexpr Bits kExponent{0x7F800000, 0x7F800000, 0x7F800000, 0x7F800000};
    using Lanes = float __attribute__((vector_size(16)));
    Bits rows[4];
    std::memcpy(rows, m.m, sizeof rows);
    // Gathered lane by lane: a 16-byte copy through memory would wait on the stores before it.
    const Bits corners[2] = {(Bits)Lanes{box.min.x, box.min.y, box.min.z, box.max.x},
                             (Bits)Lanes{box.max.y, box.max.z, box.max.y, box.max.z}};
    // An exponent of all ones marks infinity or NaN. Each comparison sets its whole lane, so a
    // single hit anywhere makes the combined result nonzero.
    const Bits special = ((rows[0] & kExponent) == kExponent) | ((rows[1] & kExponent) == kExponent) |
                         ((rows[2] & kExponent) == kExponent) | ((rows[3] & kExponent) == kExponent) |
                         ((corners[0] & kExponent) == kExponent) | ((corners[1] & kExponent) == kExponent);
    return (special[0] | special[1] | special[2] | special[3]) == 0;
}
}  // namespace

int TransformBoundingBox(BoundingBox& out, const BoundingBox& box, const Mat4& m) {
    const Vec3 lo = box.min, hi = box.max;
    // A matrix without projection over finite values: each coordinate of a turned corner is a
    // sum of one term per axis, and rounding never reverses the order of sums, so the extremes
    // over the eight corners are the sums of each term's extremes: the same values for a
    // fraction of the work (every element's box comes through here whenever its owner moves).
    if (m[0][3] == 0.0f && m[1][3] == 0.0f && m[2][3] == 0.0f && m[3][3] == 1.0f && AllFinite(m, box)) {
        // All three coordinates at once, a matrix row per lane group.
        using Lanes = float __attribute__((vector_size(16)));
        Lanes rows[4];
        std::memcpy(rows, m.m, sizeof rows);
        const auto lower = [](Lanes a, Lanes b) { return b < a ? b : a; };
        const auto upper = [](Lanes a, Lanes b) { return a < b ? b : a; };
        // A negative matrix element swaps the ends, hence both products: x from 1 to 2 times -1
        // gives -1 and -2, and the lower one, -2, goes into `low`.
        const Lanes x0 = lo.x * rows[0], x1 = hi.x * rows[0];
        const Lanes y0 = lo.y * rows[1], y1 = hi.y * rows[1];
        const Lanes z0 = lo.z * rows[2], z1 = hi.z * rows[2];
        const Lanes low = lower(x0, x1) + lower(y0, y1) + lower(z0, z1) + rows[3];
        const Lanes high = upper(x0, x1) + upper(y0, y1) + upper(z0, z1) + rows[3];
        out = {{low[0], low[1], low[2]}, {high[0], high[1], high[2]}};
        return 1;
    }
    // With projection each corner has its own divisor, so terms cannot be bounded axis by axis and
    // every corner is transformed. The first one seeds the result.
    const Vec3 corners[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                             {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    BoundingBox r;
    for (int i = 0; i < 8; ++i) {
        Vec3 p;
        sm::Vec3TransformCoord(&p, corners[i], m);
        if (i == 0) {
            r.min = r.max = p;
        } else {
            sm::Vec3Minimize(&r.min, r.min, p);
            sm::Vec3Maximize(&r.max, r.max, p);
        }
    }
    out = r;
    return 1;
}

// Height is ignored. `inner` may stick out by the tolerance on each side: -0.5 passes against an
// outer minimum of 0 with tolerance 1. The negated comparisons make a NaN fail.
int BoundingBoxContainsXZ(const BoundingBox& inner, const BoundingBox& outer, float tolerance) {
    if (!(outer.min.x <= inner.min.x + tolerance)) return 0;
    if (!(outer.max.x >= inner.max.x - tolerance)) return 0;
    if (!(outer.min.z <= inner.min.z + tolerance)) return 0;
    if (!(outer.max.z >= inner.max.z - tolerance)) return 0;
    return 1;
}

// The box spans -half to half, and `point` lies on the plane. `lo` and `hi` are the corners least
// and furthest along the normal, taken from that point; the plane cuts the box when they fall on
// different sides, touching included. Normal (0,1,0) and half height 2: a point at y 3 gives -5
// and -1, no overlap; at y 1, -3 and 1, overlap. The normal need not be unit length, and a zero
// normal gives 1.
int PlaneBoxOverlap(const Vec3& normal, const Vec3& point, const Vec3& half) {
    const float n[3] = {normal.x, normal.y, normal.z};
    const float p[3] = {point.x, point.y, point.z};
    const float h[3] = {half.x, half.y, half.z};
    float lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        if (n[i] > 0) {
            lo[i] = -h[i] - p[i];
            hi[i] = h[i] - p[i];
        } else {
            lo[i] = h[i] - p[i];
            hi[i] = -h[i] - p[i];
        }
    }
    if (n[0] * lo[0] + n[1] * lo[1] + n[2] * lo[2] > 0) return 0;
    if (n[0] * hi[0] + n[1] * hi[1] + n[2] * hi[2] >= 0) return 1;
    return 0;
}

namespace {
inline void MinMax(float a, float b, float& lo, float& hi) {
    lo = a < b ? a : b;
    hi = a < b ? b : a;
}
inline bool Separated(float p0, float p1, float r) {
    float lo, hi;
    MinMax(p0, p1, lo, hi);
    return lo > r || hi < -r;
}
inline bool AxisSeparates(float a, float b, float c, float half) {
    float lo = a, hi = a;
    if (b < lo) lo = b;
    if (b > hi) hi = b;
    if (c < lo) lo = c;
    if (c > hi) hi = c;
    return lo > half || hi < -half;
}
}  // namespace

// Separating axis test: one axis on which the triangle's and the box's projections do not meet
// proves them apart. Corners are taken relative to the box centre, so the box always projects to
// -r to r. Touching counts as overlap.
int TriangleBoxOverlap(const Vec3& centre, const Vec3& half, const Vec3& t0, const Vec3& t1, const Vec3& t2) {
    const Vec3 u0 = t0 - centre, u1 = t1 - centre, u2 = t2 - centre;
    const Vec3 e0 = u1 - u0, e1 = u2 - u1, e2 = u0 - u2;

    // Axes (1,0,0) x e, (0,1,0) x e and (0,0,1) x e for each edge; `a` and `b` name the two
    // corners projected for that axis.
    auto testX = [&](const Vec3& e, const Vec3& a, const Vec3& b) {
        const float fy = std::fabs(e.y), fz = std::fabs(e.z);
        return Separated(e.z * a.y - e.y * a.z, e.z * b.y - e.y * b.z, fz * half.y + fy * half.z);
    };
    auto testY = [&](const Vec3& e, const Vec3& a, const Vec3& b) {
        const float fx = std::fabs(e.x), fz = std::fabs(e.z);
        return Separated(-e.z * a.x + e.x * a.z, -e.z * b.x + e.x * b.z, fz * half.x + fx * half.z);
    };
    auto testZ = [&](const Vec3& e, const Vec3& a, const Vec3& b) {
        const float fx = std::fabs(e.x), fy = std::fabs(e.y);
        return Separated(e.y * a.x - e.x * a.y, e.y * b.x - e.x * b.y, fy * half.x + fx * half.y);
    };

    // Both ends of an edge project to the same value on an axis perpendicular to it, so two
    // corners are enough, provided one is the corner opposite: for e0, between u0 and u1, that is
    // u2.
    if (testX(e0, u0, u2) || testY(e0, u0, u2) || testZ(e0, u1, u2)) return 0;
    if (testX(e1, u0, u2) || testY(e1, u0, u2) || testZ(e1, u0, u1)) return 0;
    if (testX(e2, u0, u1) || testY(e2, u0, u1) || testZ(e2, u1, u2)) return 0;

    if (AxisSeparates(u0.x, u1.x, u2.x, half.x)) return 0;
    if (AxisSeparates(u0.y, u1.y, u2.y, half.y)) return 0;
    if (AxisSeparates(u0.z, u1.z, u2.z, half.z)) return 0;

    // The last axis is the triangle's own normal; any corner would do as the point on its plane.
    Vec3 normal;
    sm::Vec3Cross(&normal, e0, e1);
    return PlaneBoxOverlap(normal, u0, half);
}

// The path is lower-cased even when its extension stays. Only extensions in the list are replaced:
// Wall.TGA with .dds wanted becomes wall.dds, while Notes.txt becomes notes.txt. The wanted
// extension includes its dot, or the equality test could not match.
int ChangeFileExtension(std::wstring& path, const std::wstring& wanted) {
    path = sys::os::AsciiLower(path);
    const std::wstring want = sys::os::AsciiLower(wanted);
    const std::wstring current = sys::os::ExtensionPart(path);
    if (current == want) return 1;
    static const wchar_t* const kKnown[] = {L".tga", L".dds", L".bmp", L".x", L".png", L".jpg", L".oba", L".prk"};
    for (const wchar_t* known : kKnown) {
        if (current == known) {
            path = sys::os::ReplaceExtension(path, want);
            return 1;
        }
    }
    return 1;
}

}  // namespace Zelta
