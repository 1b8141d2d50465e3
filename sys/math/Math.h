#pragma once
// Single-precision vector, matrix and quaternion math with Direct3D's conventions: row vectors
// multiplied on the left (p * M, so A * B applies A first), the translation in the fourth row,
// left-handed coordinates with y up and +z forward, projection depth 0..1. Functions write their
// output through the first argument (which may alias an input) and return it, like the library
// they stand in for.
#include <cmath>
#include <cstdint>

namespace sys::math {

inline constexpr float kPi = 3.141592654f;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 b) {
        x += b.x;
        y += b.y;
        return *this;
    }
    Vec2& operator-=(Vec2 b) {
        x -= b.x;
        y -= b.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    friend constexpr bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 b) {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    Vec3& operator-=(Vec3 b) {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    friend constexpr bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vec4(Vec3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    friend constexpr Vec4 operator+(Vec4 a, Vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend constexpr Vec4 operator-(Vec4 a, Vec4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend constexpr Vec4 operator*(Vec4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    friend constexpr Vec4 operator*(float s, Vec4 a) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    constexpr Vec4 operator-() const { return {-x, -y, -z, -w}; }
    friend constexpr bool operator==(Vec4 a, Vec4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
};

// Rotation quaternion; w is the scalar part. Identity (0, 0, 0, 1).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    friend constexpr bool operator==(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
};

// 16 floats row by row (m[0][0] = m11 ... m[3][3] = m44); identity by default.
struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    constexpr Mat4() = default;
    constexpr Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
                   float m32, float m33, float m34, float m41, float m42, float m43, float m44)
        : m{{m11, m12, m13, m14}, {m21, m22, m23, m24}, {m31, m32, m33, m34}, {m41, m42, m43, m44}} {}
    float* operator[](int row) { return m[row]; }
    const float* operator[](int row) const { return m[row]; }
    const float* Data() const { return &m[0][0]; }
    float* Data() { return &m[0][0]; }
    friend bool operator==(const Mat4& a, const Mat4& b);
};
Mat4 operator*(const Mat4& a, const Mat4& b);  // a applied first

// Plane a·x + b·y + c·z + d = 0.
struct Plane {
    float a = 0, b = 0, c = 0, d = 0;
    constexpr Plane() = default;
    constexpr Plane(float a_, float b_, float c_, float d_) : a(a_), b(b_), c(c_), d(d_) {}
};

struct Ray {
    Vec3 origin;
    Vec3 direction;
};

// Axis-aligned box, six floats in stored order: min x, min y, min z, max x, max y, max z.
struct BoundingBox {
    Vec3 min;
    Vec3 max;
};
static_assert(sizeof(Vec3) == 12 && sizeof(Vec4) == 16 && sizeof(Quat) == 16);
static_assert(sizeof(Mat4) == 64 && sizeof(BoundingBox) == 24 && sizeof(Plane) == 16);

// ---- Vectors --------------------------------------------------------------------------------
float Vec2Length(const Vec2& v);
float Vec2Dot(const Vec2& a, const Vec2& b);
Vec2* Vec2Normalize(Vec2* out, const Vec2& v);

inline float Vec3Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float Vec3LengthSq(const Vec3& v);
inline float Vec3Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3* Vec3Cross(Vec3* out, const Vec3& a, const Vec3& b) {
    *out = Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    return out;
}
// Zero-length input gives the zero vector.
inline Vec3* Vec3Normalize(Vec3* out, const Vec3& v) {
    const float len = Vec3Length(v);
    if (!(len > 0)) {
        *out = Vec3(0, 0, 0);
        return out;
    }
    // One packed division instead of three: each lane rounds as its own division would.
    using Lanes = float __attribute__((vector_size(16)));
    const Lanes q = Lanes{v.x, v.y, v.z, 0.0f} / len;
    *out = Vec3(q[0], q[1], q[2]);
    return out;
}
Vec3* Vec3Lerp(Vec3* out, const Vec3& a, const Vec3& b, float t);
Vec3* Vec3Minimize(Vec3* out, const Vec3& a, const Vec3& b);
Vec3* Vec3Maximize(Vec3* out, const Vec3& a, const Vec3& b);
// (x, y, z, 1) * M, divided by the resulting w.
Vec3* Vec3TransformCoord(Vec3* out, const Vec3& v, const Mat4& m);
// (x, y, z, 0) * M: no translation.
inline Vec3* Vec3TransformNormal(Vec3* out, const Vec3& v, const Mat4& m) {
    const Vec3 r(v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
                 v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
                 v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]);
    *out = r;
    return out;
}
// (x, y, z, 1) * M, all four components.
Vec4* Vec3Transform(Vec4* out, const Vec3& v, const Mat4& m);
// Object space to screen pixels through world, view and projection and a viewport
// (x, y, width, height, minZ, maxZ); and back.
Vec3* Vec3Project(Vec3* out, const Vec3& v, float vpX, float vpY, float vpWidth, float vpHeight, float vpMinZ,
                  float vpMaxZ, const Mat4& projection, const Mat4& view, const Mat4& world);
Vec3* Vec3Unproject(Vec3* out, const Vec3& v, float vpX, float vpY, float vpWidth, float vpHeight, float vpMinZ,
                    float vpMaxZ, const Mat4& projection, const Mat4& view, const Mat4& world);

float Vec4Length(const Vec4& v);
float Vec4Dot(const Vec4& a, const Vec4& b);
Vec4* Vec4Normalize(Vec4* out, const Vec4& v);
Vec4* Vec4Lerp(Vec4* out, const Vec4& a, const Vec4& b, float t);
inline Vec4* Vec4Transform(Vec4* out, const Vec4& v, const Mat4& m) {
    const Vec4 r(v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0],
                 v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1],
                 v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2],
                 v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3]);
    *out = r;
    return out;
}

// ---- Matrices -------------------------------------------------------------------------------
Mat4* MatrixIdentity(Mat4* out);
bool MatrixIsIdentity(const Mat4& m);
Mat4* MatrixMultiply(Mat4* out, const Mat4& a, const Mat4& b);  // a applied first
// The same product for matrices whose last column is (0, 0, 0, 1) (scalings, turns, moves and
// their products), without the terms that column makes zero: for finite values equal to
// MatrixMultiply up to the sign of a zero.
Mat4* MatrixMultiplyAffine(Mat4* out, const Mat4& a, const Mat4& b);
Mat4* MatrixTranspose(Mat4* out, const Mat4& m);
float MatrixDeterminant(const Mat4& m);
// Null (and out set to the identity) when m is singular; `determinant` may be null.
Mat4* MatrixInverse(Mat4* out, float* determinant, const Mat4& m);
// The inverse of a matrix whose last column is (0, 0, 0, 1), from its 3 × 3 part in single
// precision: for such a matrix what MatrixInverse gives, up to rounding. Null (and out set to the
// identity) when that part is singular or not finite; `determinant` may be null.
Mat4* MatrixInverseAffine(Mat4* out, float* determinant, const Mat4& m);
// Splits a scale * rotation * translation matrix; false when a scale is zero.
bool MatrixDecompose(Vec3* scale, Quat* rotation, Vec3* translation, const Mat4& m);
Mat4* MatrixTranslation(Mat4* out, float x, float y, float z);
Mat4* MatrixScaling(Mat4* out, float x, float y, float z);
Mat4* MatrixRotationX(Mat4* out, float angle);
Mat4* MatrixRotationY(Mat4* out, float angle);
Mat4* MatrixRotationZ(Mat4* out, float angle);
// Rotation about a (normalised inside) axis; a zero axis gives the identity.
Mat4* MatrixRotationAxis(Mat4* out, const Vec3& axis, float angle);
Mat4* MatrixRotationQuaternion(Mat4* out, const Quat& q);
// Roll about z first, then pitch about x, then yaw about y.
Mat4* MatrixRotationYawPitchRoll(Mat4* out, float yaw, float pitch, float roll);
// Left-handed look-at: rows (x.x, y.x, z.x, 0), (x.y, y.y, z.y, 0), (x.z, y.z, z.z, 0),
// (-x·eye, -y·eye, -z·eye, 1) with z = normalize(at - eye), x = normalize(up × z), y = z × x.
Mat4* MatrixLookAtLH(Mat4* out, const Vec3& eye, const Vec3& at, const Vec3& up);
// The inverse of that look-at (the camera's world matrix): rows x, y, z and eye, which is what
// MatrixInverse of MatrixLookAtLH gives up to rounding, without a general inversion. Where the
// look-at has no frame (at = eye, a direction along up, values that are not finite) the same
// as MatrixInverse.
Mat4* MatrixLookAtInverseLH(Mat4* out, const Vec3& eye, const Vec3& at, const Vec3& up);
// Left-handed perspective, depth 0..1: yScale = cot(fovY/2), xScale = yScale / aspect,
// m33 = zf / (zf - zn), m34 = 1, m43 = -zn * zf / (zf - zn).
Mat4* MatrixPerspectiveFovLH(Mat4* out, float fovY, float aspect, float zn, float zf);
Mat4* MatrixPerspectiveLH(Mat4* out, float width, float height, float zn, float zf);
// Left-handed orthographic, depth 0..1.
Mat4* MatrixOrthoLH(Mat4* out, float width, float height, float zn, float zf);
Mat4* MatrixOrthoOffCenterLH(Mat4* out, float left, float right, float bottom, float top, float zn, float zf);
// Element by element a·(1 − t) + b·t.
Mat4* MatrixLerp(Mat4* out, const Mat4& a, const Mat4& b, float t);
// Flattens geometry onto a plane as seen from a light (w = 0: directional).
Mat4* MatrixShadow(Mat4* out, const Vec4& light, const Plane& plane);
Mat4* MatrixReflect(Mat4* out, const Plane& plane);

// ---- Quaternions ----------------------------------------------------------------------------
Quat* QuaternionIdentity(Quat* out);
float QuaternionDot(const Quat& a, const Quat& b);
Quat* QuaternionNormalize(Quat* out, const Quat& q);
Quat* QuaternionConjugate(Quat* out, const Quat& q);
Quat* QuaternionInverse(Quat* out, const Quat& q);
// The rotation of a followed by the rotation of b (as the matrices multiply: a * b).
Quat* QuaternionMultiply(Quat* out, const Quat& a, const Quat& b);
Quat* QuaternionRotationAxis(Quat* out, const Vec3& axis, float angle);
Quat* QuaternionRotationMatrix(Quat* out, const Mat4& m);
Quat* QuaternionRotationYawPitchRoll(Quat* out, float yaw, float pitch, float roll);
void QuaternionToAxisAngle(const Quat& q, Vec3* axis, float* angle);
// Spherical interpolation along the shorter arc: t = 0 gives a, t = 1 gives b (or -b).
Quat* QuaternionSlerp(Quat* out, const Quat& a, const Quat& b, float t);

// ---- Planes ---------------------------------------------------------------------------------
Plane* PlaneFromPointNormal(Plane* out, const Vec3& point, const Vec3& normal);
// Normal (b − a) × (c − a), normalised.
Plane* PlaneFromPoints(Plane* out, const Vec3& a, const Vec3& b, const Vec3& c);
Plane* PlaneNormalize(Plane* out, const Plane& p);
float PlaneDotCoord(const Plane& p, const Vec3& v);   // a·x + b·y + c·z + d
float PlaneDotNormal(const Plane& p, const Vec3& v);  // a·x + b·y + c·z
float PlaneDot(const Plane& p, const Vec4& v);
// Transforms a plane by a matrix (pass the inverse transpose of the point transform).
Plane* PlaneTransform(Plane* out, const Plane& p, const Mat4& m);
// Where the segment line through a and b meets the plane; null when parallel.
Vec3* PlaneIntersectLine(Vec3* out, const Plane& p, const Vec3& a, const Vec3& b);

// ---- Intersections --------------------------------------------------------------------------
// Ray against triangle (p0, p1, p2), both windings; on a hit gives the barycentric u, v (the
// point is p0 + u(p1 − p0) + v(p2 − p0)) and the distance along the direction (in units of its
// length).
bool IntersectTriangle(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& rayOrigin, const Vec3& rayDir,
                       float* u, float* v, float* distance);
// Ray against an axis-aligned box (from the origin forwards); the distance of entry (0 inside).
bool IntersectBox(const Vec3& boxMin, const Vec3& boxMax, const Vec3& rayOrigin, const Vec3& rayDir, float* distance);
// The whole line through the origin along the direction against the box: a box behind the
// origin is met as well as one ahead.
bool IntersectLineBox(const Vec3& boxMin, const Vec3& boxMax, const Vec3& lineOrigin, const Vec3& lineDir);
// True when the ray (origin forwards) meets the sphere.
bool IntersectSphere(const Vec3& centre, float radius, const Vec3& rayOrigin, const Vec3& rayDir, float* distance);

// ---- Boxes and spheres ----------------------------------------------------------------------
// The box around `count` points `stride` bytes apart (Vec3 at the start of each).
BoundingBox ComputeBoundingBox(const void* points, std::uint32_t count, std::uint32_t stride);
void ComputeBoundingSphere(const void* points, std::uint32_t count, std::uint32_t stride, Vec3* centre, float* radius);
Vec3 BoxCentre(const BoundingBox& b);
Vec3 BoxExtent(const BoundingBox& b);  // max − min
bool BoxContainsPoint(const BoundingBox& b, const Vec3& p);
bool BoxesOverlap(const BoundingBox& a, const BoundingBox& b);
BoundingBox BoxUnion(const BoundingBox& a, const BoundingBox& b);
// An "empty" box (min +1000000, max −1000000), the starting value for accumulation.
BoundingBox EmptyBox();

}  // namespace sys::math
