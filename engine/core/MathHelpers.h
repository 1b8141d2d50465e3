#pragma once
// The engine's math types and helpers. Conventions (shared by the whole scene graph): row
// vectors multiplied on the left, translation in the fourth row, left-handed with y up and +z
// forward, radians unless a helper says degrees; an angle triple (yaw, pitch, roll) becomes a
// matrix as YPR(yaw, pitch, -roll).
#include <cstdint>
#include <string>

#include "sys/math/Math.h"

namespace Zelta {

using Vec2 = sys::math::Vec2;
using Vec3 = sys::math::Vec3;
using Vec4 = sys::math::Vec4;
using Quat = sys::math::Quat;
using Mat4 = sys::math::Mat4;
using BoundingBox = sys::math::BoundingBox;
using sys::math::Vec3Dot;
using sys::math::Vec4Dot;

inline constexpr float kDegreesToRadians = 0.017453292f;
// The y factor of an element's flattened matrix.
inline constexpr float kFlattenFactor = 0.001f;

// The cubic Bézier basis: rows (-1, 3, -3, 1), (3, -6, 3, 0), (-3, 3, 0, 0), (1, 0, 0, 0).
inline constexpr Mat4 kBezierBasis{-1, 3, -3, 1, 3, -6, 3, 0, -3, 3, 0, 0, 1, 0, 0, 0};

int MatrixLookAt(Mat4& out, const Vec3& eye, const Vec3& at, const Vec3& up);
int MatrixTranslation(Mat4& out, const Vec3& t);
int MatrixScaling(Mat4& out, const Vec3& s);
int MatrixRotationAxis(Mat4& out, const Vec3& axis, float angle);
int MatrixIdentity(Mat4& out);
int MatrixCopy(Mat4& destination, const Mat4& source);
// Element by element end·t + start·(1 − t).
int MatrixLerp(Mat4& out, const Mat4& start, const Mat4& end, float t);
int Vec3Lerp(Vec3& out, const Vec3& from, const Vec3& to, float t);
int QuaternionSlerp(Quat& out, const Quat& q1, const Quat& q2, float t);
// In place: point transform with division by w.
int Vec3TransformCoord(Vec3& v, const Mat4& m);
// In place: direction transform (no translation).
int Vec3TransformNormal(Vec3& v, const Mat4& m);
int Vec4Transform(Vec4& out, const Vec4& in, const Mat4& m);
int Vec3Normalize(Vec3& out, const Vec3& in);
int Vec3Cross(Vec3& out, const Vec3& a, const Vec3& b);
// Component by component (a.x·b.x, a.y·b.y, a.z·b.z).
inline Vec3 Vec3Modulate(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// direction = (0, 0, 1) and up = (0, 1, 0), each turned by YPR(yaw, pitch, -roll).
int AnglesToDirection(const Vec3& angles, Vec3& direction, Vec3& up);
// The inverse of AnglesToDirection: (yaw, pitch, roll) in radians.
int DirectionToAngles(const Vec3& direction, const Vec3& up, Vec3& angles);
// Heading, pitch and roll in degrees for display: −z is heading 0, +z heading 180; each value
// is moved 0.05 away from zero and wrapped once into (−360, 360].
int DirectionToAnglesDegrees(const Vec3& direction, const Vec3& up, Vec3& angles);

// The cubic Bezier point at t through the weights (t³, t², t, 1) × kBezierBasis. Inline: spline
// sampling evaluates it for every step.
inline int BezierPoint(Vec3& out, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const Vec4 tv(t * t * t, t * t, t, 1.0f);
    Vec4 w;
    sys::math::Vec4Transform(&w, tv, kBezierBasis);
    out = Vec3(w.x * p0.x + w.y * p1.x + w.z * p2.x + w.w * p3.x, w.x * p0.y + w.y * p1.y + w.z * p2.y + w.w * p3.y,
               w.x * p0.z + w.y * p1.z + w.z * p2.z + w.w * p3.z);
    return 1;
}
// One step of `current` toward `target` with constant acceleration, braking so that it stops
// on the target.
int ApproachValue(float& current, float& speed, float target, float acceleration, float maximumSpeed);
// The nearest multiple of `grid`, halves away from zero: v − (fmod(v + h, grid) − h), h = ±grid/2
// with the sign of v. Worked in double, so that a value just short of a half snaps down. A grid
// that is not positive leaves the value.
float SnapToGrid(float value, float grid);
// A fresh draw of the program's rand() mapped onto [min, max]: min + (r / 32767) * (max - min).
float RandomInRange(float min, float max);
// A draw of rand() (0 … 32767) mapped as RandomInRange maps it, for draws that were recorded.
float MapRandom(std::int32_t value, float min, float max);
// Half-float bits: sign, rebased exponent (clamped to 31) and the top ten mantissa bits,
// truncated; values below 2^-14 give 0.
std::uint16_t FloatToHalf(float value);

int TransformBoundingBox(BoundingBox& out, const BoundingBox& box, const Mat4& m);
int BoundingBoxContainsXZ(const BoundingBox& inner, const BoundingBox& outer, float tolerance);
int TriangleBoxOverlap(const Vec3& centre, const Vec3& half, const Vec3& t0, const Vec3& t1, const Vec3& t2);
int PlaneBoxOverlap(const Vec3& normal, const Vec3& point, const Vec3& half);

// Lower-cases the path and, unless its last component already has the wanted extension,
// replaces a known image or model extension (".tga", ".dds", ".bmp", ".x", ".png", ".jpg",
// ".oba", ".prk") of the last component with the wanted one. Always returns 1.
int ChangeFileExtension(std::wstring& path, const std::wstring& wanted);

}  // namespace Zelta
