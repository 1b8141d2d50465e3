/*
 * Does the vector, matrix, quaternion, plane and intersection arithmetic for row vectors: a point
 * stands left of its matrix, translation sits in the fourth row, and a * b applies a first.
 * Results go out through a pointer that is also returned, so calls can be chained; the inverses
 * and PlaneIntersectLine return null when there is no answer. Results are built in a local or
 * temporary before they are stored, which lets a matrix or vector be updated in place. Nothing is
 * shared between calls. Angles are in radians.
 */
#include "sys/math/Math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace sys::math {

// Exact comparison without a tolerance: a matrix that holds a NaN is not equal even to itself, and
// 0 equals -0.
bool operator==(const Mat4& a, const Mat4& b) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (a.m[i][j] != b.m[i][j]) return false;
    return true;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    MatrixMultiply(&r, a, b);
    return r;
}

// ---- Vectors --------------------------------------------------------------------------------
float Vec2Length(const Vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float Vec2Dot(const Vec2& a, const Vec2& b) { return a.x * b.x + a.y * b.y; }
Vec2* Vec2Normalize(Vec2* out, const Vec2& v) {
    // The test below also fails for a NaN length, so both a zero vector and a NaN one come out as
    // (0, 0).
    float len = Vec2Length(v);
    *out = len > 0 ? Vec2(v.x / len, v.y / len) : Vec2(0, 0);
    return out;
}

float Vec3LengthSq(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// t is not clamped: 0 gives a, 1 gives b up to rounding, and values outside that range extrapolate
// along the line.
Vec3* Vec3Lerp(Vec3* out, const Vec3& a, const Vec3& b, float t) {
    *out = Vec3(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
    return out;
}

// When a comparison fails, b's component is taken, so a NaN in a is dropped while a NaN in b
// passes through. Vec3Maximize behaves the same way.
Vec3* Vec3Minimize(Vec3* out, const Vec3& a, const Vec3& b) {
    *out = Vec3(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
    return out;
}

Vec3* Vec3Maximize(Vec3* out, const Vec3& a, const Vec3& b) {
    *out = Vec3(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
    return out;
}

// Takes v as a point with w = 1, which is why the fourth row is added whole. The resulting w is
// kept for the caller to divide by.
Vec4* Vec3Transform(Vec4* out, const Vec3& v, const Mat4& m) {
    Vec4 r(v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
           v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
           v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2],
           v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3]);
    *out = r;
    return out;
}

Vec3* Vec3TransformCoord(Vec3* out, const Vec3& v, const Mat4& m) {
    Vec4 r;
    Vec3Transform(&r, v, m);
    // An affine matrix leaves w at 1 and needs no division. A w of 0 has no finite point, so the
    // undivided coordinates are returned.
    if (r.w != 0 && r.w != 1)
        *out = Vec3(r.x / r.w, r.y / r.w, r.z / r.w);
    else
        *out = Vec3(r.x, r.y, r.z);
    return out;
}

// Maps clip space to the viewport, turning y over because screen y grows downwards. In an 800 by
// 600 viewport at 0, 0 a projected (0.5, 0.5) lands at x = 1.5 * 800 / 2 = 600 and y = 0.5 * 600 /
// 2 = 150.
Vec3* Vec3Project(Vec3* out, const Vec3& v, float vpX, float vpY, float vpWidth, float vpHeight, float vpMinZ,
                  float vpMaxZ, const Mat4& projection, const Mat4& view, const Mat4& world) {
    Mat4 m = world * view * projection;
    Vec3 p;
    Vec3TransformCoord(&p, v, m);
    *out = Vec3(vpX + (1.0f + p.x) * vpWidth / 2.0f, vpY + (1.0f - p.y) * vpHeight / 2.0f,
                vpMinZ + p.z * (vpMaxZ - vpMinZ));
    return out;
}

// Runs Vec3Project backwards: pixel (600, 150) in an 800 by 600 viewport becomes 2 * 600 / 800 - 1
// = 0.5 and 1 - 2 * 150 / 600 = 0.5, then goes through the inverse of the combined matrix.
Vec3* Vec3Unproject(Vec3* out, const Vec3& v, float vpX, float vpY, float vpWidth, float vpHeight, float vpMinZ,
                    float vpMaxZ, const Mat4& projection, const Mat4& view, const Mat4& world) {
    Mat4 m = world * view * projection, inv;
    // The null return is not checked: for a singular product inv is the identity, and the result
    // is then the clip-space point itself.
    MatrixInverse(&inv, nullptr, m);
    // A viewport with equal depth limits would divide by zero below, so its depth is read as 0.
    const float depth = vpMaxZ - vpMinZ;
    Vec3 p(2.0f * (v.x - vpX) / vpWidth - 1.0f, 1.0f - 2.0f * (v.y - vpY) / vpHeight,
           depth != 0 ? (v.z - vpMinZ) / depth : 0.0f);
    Vec3TransformCoord(out, p, inv);
    return out;
}

float Vec4Length(const Vec4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w); }
float Vec4Dot(const Vec4& a, const Vec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Vec4* Vec4Normalize(Vec4* out, const Vec4& v) {
    float len = Vec4Length(v);
    *out = len > 0 ? Vec4(v.x / len, v.y / len, v.z / len, v.w / len) : Vec4(0, 0, 0, 0);
    return out;
}

Vec4* Vec4Lerp(Vec4* out, const Vec4& a, const Vec4& b, float t) {
    *out = Vec4(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w));
    return out;
}

// ---- Matrices -------------------------------------------------------------------------------
Mat4* MatrixIdentity(Mat4* out) {
    *out = Mat4();
    return out;
}

bool MatrixIsIdentity(const Mat4& m) { return m == Mat4(); }

Mat4* MatrixMultiply(Mat4* out, const Mat4& a, const Mat4& b) {
    // Summed apart from out, because out may be a or b and their elements are still being read.
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    *out = r;
    return out;
}

// Needs both matrices to have 0, 0, 0, 1 as their last column. That column of a is not read and
// that of b is overwritten, so a projection matrix must go through MatrixMultiply instead.
Mat4* MatrixMultiplyAffine(Mat4* out, const Mat4& a, const Mat4& b) {
    // A row of the product is a weighted sum of b's rows, one packed row at a time; the sums run
    // in MatrixMultiply's order.
    using Lanes = float __attribute__((vector_size(16)));
    Lanes rows[4];
    std::memcpy(rows, b.m, sizeof rows);
    using Bits = std::int32_t __attribute__((vector_size(16)));
    // The last column set by bits, in registers.
    constexpr Bits kKeep{-1, -1, -1, 0}, kOne{0, 0, 0, 0x3F800000};
    Bits r[4];
    for (int i = 0; i < 4; ++i) {
        Lanes row = a.m[i][0] * rows[0] + a.m[i][1] * rows[1] + a.m[i][2] * rows[2];
        // The implied fourth element of a's rows is 1 in the last row and 0 in the others, so b's
        // translation is added just once.
        if (i == 3) row += rows[3];
        // The cast keeps the bits as they are, and the mask clears the fourth lane whatever the
        // sums left there.
        r[i] = (Bits)row & kKeep;
    }
    // 0x3F800000 is the bit pattern of 1.0f. The OR yields exactly that because the lane was
    // cleared above.
    r[3] |= kOne;
    std::memcpy(out->m, r, sizeof r);
    return out;
}

Mat4* MatrixTranspose(Mat4* out, const Mat4& m) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[j][i];
    *out = r;
    return out;
}

namespace {
// Cofactor expansion in double precision; the result is rounded once to float.
void Cofactors(const Mat4& src, double inv[16], double& det) {
    // Widened first, since the sums below subtract products of similar size and would lose more
    // digits in float.
    double m[16];
    for (int i = 0; i < 16; ++i) m[i] = src.Data()[i];
    // The cofactors are stored already transposed, so dividing inv by det gives the inverse with
    // no further step.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];
    // Expands along the first row of m, whose cofactors stand in the first column of inv because
    // of the transposed storage.
    det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}
}  // namespace

float MatrixDeterminant(const Mat4& m) {
    double inv[16], det;
    Cofactors(m, inv, det);
    return static_cast<float>(det);
}

Mat4* MatrixInverse(Mat4* out, float* determinant, const Mat4& m) {
    double inv[16], det;
    Cofactors(m, inv, det);
    // Written before the singularity test, so the caller gets it on failure too. The test uses the
    // double: a determinant of 1e-50 is reported as 0 here and the matrix is still inverted.
    if (determinant) *determinant = static_cast<float>(det);
    // A singular or overflowing matrix leaves the identity in out and returns null, so a caller
    // that ignores the return value still has a usable matrix.
    if (det == 0 || !std::isfinite(det)) {
        *out = Mat4();
        return nullptr;
    }
    Mat4 r;
    for (int i = 0; i < 16; ++i) r.Data()[i] = static_cast<float>(inv[i] / det);
    *out = r;
    return out;
}

// Inverts the upper 3x3 part, then carries the translation back through it. The last column of m
// is taken as 0, 0, 0, 1 without being read. A scale of 2 with translation (4, 0, 0) has
// determinant 8 and gives a scale of 0.5 with translation -(4 * 0.5) = -2 in x.
Mat4* MatrixInverseAffine(Mat4* out, float* determinant, const Mat4& m) {
    const float(&a)[4][4] = m.m;
    // The adjugate's columns are the cross products of the rows.
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1],
                c01 = a[0][2] * a[2][1] - a[0][1] * a[2][2],
                c02 = a[0][1] * a[1][2] - a[0][2] * a[1][1],
                c10 = a[1][2] * a[2][0] - a[1][0] * a[2][2],
                c11 = a[0][0] * a[2][2] - a[0][2] * a[2][0],
                c12 = a[0][2] * a[1][0] - a[0][0] * a[1][2],
                c20 = a[1][0] * a[2][1] - a[1][1] * a[2][0],
                c21 = a[0][1] * a[2][0] - a[0][0] * a[2][1],
                c22 = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    // The first row times the first column of the adjugate. This is float arithmetic, so very
    // small scales can underflow to 0 here where MatrixInverse, working in double, still finds an
    // inverse.
    const float det = a[0][0] * c00 + a[0][1] * c10 + a[0][2] * c20;
    if (determinant) *determinant = det;
    if (det == 0 || !std::isfinite(det)) {
        *out = Mat4();
        return nullptr;
    }
    const float k = 1.0f / det;
    const float r[3][3] = {
        {c00 * k, c01 * k, c02 * k}, {c10 * k, c11 * k, c12 * k}, {c20 * k, c21 * k, c22 * k}};
    // A point p moved to p * R + t comes back as (p - t) times the inverse of R, hence the negated
    // products in the last row.
    const float tx = a[3][0], ty = a[3][1], tz = a[3][2];
    *out = Mat4(r[0][0], r[0][1], r[0][2], 0, r[1][0], r[1][1], r[1][2], 0, r[2][0], r[2][1],
                r[2][2], 0, -(tx * r[0][0] + ty * r[1][0] + tz * r[2][0]),
                -(tx * r[0][1] + ty * r[1][1] + tz * r[2][1]),
                -(tx * r[0][2] + ty * r[1][2] + tz * r[2][2]), 1);
    return out;
}

// Reads m as scale, then rotation, then translation, with the row lengths as the scales. Shear is
// not detected, and the last column is ignored.
bool MatrixDecompose(Vec3* scale, Quat* rotation, Vec3* translation, const Mat4& m) {
    Vec3 rows[3] = {
        {m.m[0][0], m.m[0][1], m.m[0][2]}, {m.m[1][0], m.m[1][1], m.m[1][2]}, {m.m[2][0], m.m[2][1], m.m[2][2]}};
    Vec3 s(Vec3Length(rows[0]), Vec3Length(rows[1]), Vec3Length(rows[2]));
    // A mirrored basis keeps its reflection in the x scale.
    Vec3 c;
    Vec3Cross(&c, rows[0], rows[1]);
    // The mirrored axis can't be told from the matrix, so x stands in for it: a scaling of (1, -1,
    // 1) comes back as (-1, 1, 1) with a half turn about z.
    if (Vec3Dot(c, rows[2]) < 0) s.x = -s.x;
    if (translation) *translation = Vec3(m.m[3][0], m.m[3][1], m.m[3][2]);
    if (scale) *scale = s;
    // Without a length an axis has no direction. Scale and translation have already been stored by
    // now, so they are valid even when the result is false.
    if (s.x == 0 || s.y == 0 || s.z == 0) {
        if (rotation) *rotation = Quat();
        return false;
    }
    // Dividing by the signed x scale also undoes a reflection, leaving the proper rotation that
    // QuaternionRotationMatrix needs.
    Mat4 r(rows[0].x / s.x, rows[0].y / s.x, rows[0].z / s.x, 0, rows[1].x / s.y, rows[1].y / s.y, rows[1].z / s.y, 0,
           rows[2].x / s.z, rows[2].y / s.z, rows[2].z / s.z, 0, 0, 0, 0, 1);
    if (rotation) QuaternionRotationMatrix(rotation, r);
    return true;
}

Mat4* MatrixTranslation(Mat4* out, float x, float y, float z) {
    *out = Mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return out;
}

Mat4* MatrixScaling(Mat4* out, float x, float y, float z) {
    *out = Mat4(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +y towards +z.
Mat4* MatrixRotationX(Mat4* out, float a) {
    const float c = std::cos(a), s = std::sin(a);
    *out = Mat4(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +z towards +x, which is why the signs of s are the other way round from
// the X and Z rotations.
Mat4* MatrixRotationY(Mat4* out, float a) {
    const float c = std::cos(a), s = std::sin(a);
    *out = Mat4(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +x towards +y.
Mat4* MatrixRotationZ(Mat4* out, float a) {
    const float c = std::cos(a), s = std::sin(a);
    *out = Mat4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

Mat4* MatrixRotationAxis(Mat4* out, const Vec3& axis, float a) {
    Vec3 n;
    Vec3Normalize(&n, axis);
    // With a zero axis the formula below would leave cos(a) on the diagonal, a scaling rather than
    // a rotation.
    if (n == Vec3(0, 0, 0)) return MatrixIdentity(out);
    const float c = std::cos(a), s = std::sin(a), t = 1.0f - c;
    const float x = n.x, y = n.y, z = n.z;
    *out = Mat4(t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0,  //
                t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0,  //
                t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0,  //
                0, 0, 0, 1);
    return out;
}

// Expects a unit quaternion and does not normalize it; another length would distort the result.
// The half turn about z, (0, 0, 1, 0), gives the diagonal -1, -1, 1.
Mat4* MatrixRotationQuaternion(Mat4* out, const Quat& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    *out = Mat4(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,  //
                2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,  //
                2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,  //
                0, 0, 0, 1);
    return out;
}

// Rolls about z first, then pitches about x, then yaws about y. QuaternionRotationYawPitchRoll
// multiplies in the same order, and the two must stay in step.
Mat4* MatrixRotationYawPitchRoll(Mat4* out, float yaw, float pitch, float roll) {
    Mat4 rz, rx, ry;
    MatrixRotationZ(&rz, roll);
    MatrixRotationX(&rx, pitch);
    MatrixRotationY(&ry, yaw);
    *out = rz * rx * ry;
    return out;
}

namespace {
[[gnu::always_inline]] inline Mat4 LookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up) {
    Vec3 z, x, y;
    Vec3Normalize(&z, at - eye);
    Vec3Cross(&x, up, z);
    // The cross product is shorter than 1 unless up is a unit vector at right angles to z.
    // Normalizing it lets callers pass a rough up; y then needs no normalizing, being the product
    // of two perpendicular unit vectors.
    Vec3Normalize(&x, x);
    Vec3Cross(&y, z, x);
    // The axes are the columns, so multiplying a point takes its dot product with each axis. The
    // last row moves the eye to the origin.
    return Mat4(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -Vec3Dot(x, eye), -Vec3Dot(y, eye),
                -Vec3Dot(z, eye), 1);
}
}  // namespace

Mat4* MatrixLookAtLH(Mat4* out, const Vec3& eye, const Vec3& at, const Vec3& up) {
    *out = LookAtLH(eye, at, up);
    return out;
}

Mat4* MatrixLookAtInverseLH(Mat4* out, const Vec3& eye, const Vec3& at, const Vec3& up) {
    // The look-at turns by its orthonormal axes x, y, z (its columns) and moves by −eye, so its
    // inverse has the axes as rows and the eye as its last row. Without a direction, with a
    // direction along up, or with a value that is not finite the look-at has no such frame;
    // MatrixInverse decides those (the identity for a singular matrix).
    Vec3 z, x, y;
    Vec3Normalize(&z, at - eye);
    Vec3Cross(&x, up, z);
    Vec3Normalize(&x, x);
    Vec3Cross(&y, z, x);
    // Finite: no lane with all exponent bits set, tested packed.
    using Lanes = float __attribute__((vector_size(16)));
    using Bits = std::int32_t __attribute__((vector_size(16)));
    // An exponent with all bits set marks an infinity or a NaN in a 32-bit float.
    constexpr Bits kExponent{0x7F800000, 0x7F800000, 0x7F800000, 0x7F800000};
    // The dot products with the eye are not used in the result, but they are the look-at's
    // translation: an overflow there must also lead to the general inverse.
    const Bits rows[3] = {(Bits)Lanes{x.x, x.y, x.z, Vec3Dot(x, eye)}, (Bits)Lanes{y.x, y.y, y.z, Vec3Dot(y, eye)},
                          (Bits)Lanes{z.x, z.y, z.z, Vec3Dot(z, eye)}};
    const Bits special = ((rows[0] & kExponent) == kExponent) | ((rows[1] & kExponent) == kExponent) |
                         ((rows[2] & kExponent) == kExponent);
    // Packed comparisons give -1 or 0 in each lane, so the OR is 0 when no lane matched.
    const bool finite = (special[0] | special[1] | special[2] | special[3]) == 0;
    if (!finite || x == Vec3(0, 0, 0) || z == Vec3(0, 0, 0)) {
        // MatrixInverse fills out even when it returns null, so this function can return out in
        // both cases.
        MatrixInverse(out, nullptr, LookAtLH(eye, at, up));
        return out;
    }
    *out = Mat4(x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, eye.x, eye.y, eye.z, 1);
    return out;
}

// fovY is the full vertical angle: a quarter turn gives tan = 1 and yScale 1, and an aspect of
// 16/9 then gives xScale 0.5625. The 1 in the third row copies view z into w for the later
// division.
Mat4* MatrixPerspectiveFovLH(Mat4* out, float fovY, float aspect, float zn, float zf) {
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    // Maps zn to depth 0 and zf to depth 1 after the division by w. With zn = 1 and zf = 101, q is
    // 1.01, and z = 101 gives (102.01 - 1.01) / 101 = 1. The two distances must differ.
    const float q = zf / (zf - zn);
    *out = Mat4(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return out;
}

// Width and height are measured on the near plane, hence the factor zn: a point at x = width / 2,
// z = zn ends at 1.
Mat4* MatrixPerspectiveLH(Mat4* out, float width, float height, float zn, float zf) {
    const float q = zf / (zf - zn);
    *out = Mat4(2 * zn / width, 0, 0, 0, 0, 2 * zn / height, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return out;
}

// Depth runs from 0 at zn to 1 at zf as in the perspective matrices, but w stays 1, so size does
// not change with distance.
Mat4* MatrixOrthoLH(Mat4* out, float width, float height, float zn, float zf) {
    *out = Mat4(2 / width, 0, 0, 0, 0, 2 / height, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
    return out;
}

// Takes l to -1 and r to 1, and likewise b and t. With l = 0 and r = 800, x = 400 gives 1 - 1 = 0.
// Passing b larger than t turns y over, which suits coordinates that grow downwards.
Mat4* MatrixOrthoOffCenterLH(Mat4* out, float l, float r, float b, float t, float zn, float zf) {
    *out = Mat4(2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, 1 / (zf - zn), 0, (l + r) / (l - r),
                (t + b) / (b - t), zn / (zn - zf), 1);
    return out;
}

// Blends element by element, so two rotations do not in general blend to a rotation: halfway
// between the identity and a half turn about z the x and y rows are zero. QuaternionSlerp is the
// way to blend rotations.
Mat4* MatrixLerp(Mat4* out, const Mat4& a, const Mat4& b, float t) {
    Mat4 r;
    for (int i = 0; i < 16; ++i) r.Data()[i] = a.Data()[i] * (1.0f - t) + b.Data()[i] * t;
    *out = r;
    return out;
}

// Flattens points onto the plane along the light: a direction when light.w is 0, a position when
// it is 1. With the plane y = 0 and light (0, 1, 0, 0), d is 1 and (2, 3, 4) goes to (2, 0, 4).
// For a position the result's w varies, so it must be divided out.
Mat4* MatrixShadow(Mat4* out, const Vec4& light, const Plane& plane) {
    Plane p;
    PlaneNormalize(&p, plane);
    const float d = p.a * light.x + p.b * light.y + p.c * light.z + p.d * light.w;
    const float pl[4] = {p.a, p.b, p.c, p.d};
    const float l[4] = {light.x, light.y, light.z, light.w};
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = (i == j ? d : 0.0f) - pl[i] * l[j];
    *out = r;
    return out;
}

// Moves a point by twice its distance through the plane. For the plane (0, 1, 0, -1), that is y =
// 1, a point at y = 3 gives -3 + 2 = -1. The determinant is -1, so triangle winding is reversed.
Mat4* MatrixReflect(Mat4* out, const Plane& plane) {
    Plane p;
    // The reflection formula holds for a unit normal, with d scaled to match.
    PlaneNormalize(&p, plane);
    *out = Mat4(1 - 2 * p.a * p.a, -2 * p.b * p.a, -2 * p.c * p.a, 0,  //
                -2 * p.a * p.b, 1 - 2 * p.b * p.b, -2 * p.c * p.b, 0,  //
                -2 * p.a * p.c, -2 * p.b * p.c, 1 - 2 * p.c * p.c, 0,  //
                -2 * p.a * p.d, -2 * p.b * p.d, -2 * p.c * p.d, 1);
    return out;
}

// ---- Quaternions ----------------------------------------------------------------------------
Quat* QuaternionIdentity(Quat* out) {
    *out = Quat();
    return out;
}

float QuaternionDot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quat* QuaternionNormalize(Quat* out, const Quat& q) {
    // A zero quaternion stays all zero rather than becoming the identity.
    float len = std::sqrt(QuaternionDot(q, q));
    *out = len > 0 ? Quat(q.x / len, q.y / len, q.z / len, q.w / len) : Quat(0, 0, 0, 0);
    return out;
}

// Equals the inverse for a unit quaternion and skips the division that QuaternionInverse needs for
// other lengths.
Quat* QuaternionConjugate(Quat* out, const Quat& q) {
    *out = Quat(-q.x, -q.y, -q.z, q.w);
    return out;
}

// Divides the conjugate by the squared length, so q need not be a unit quaternion. Zero has no
// inverse and gives all zeros; out is returned then too, unlike in MatrixInverse.
Quat* QuaternionInverse(Quat* out, const Quat& q) {
    float n = QuaternionDot(q, q);
    if (n == 0) {
        *out = Quat(0, 0, 0, 0);
        return out;
    }
    *out = Quat(-q.x / n, -q.y / n, -q.z / n, q.w / n);
    return out;
}

Quat* QuaternionMultiply(Quat* out, const Quat& a, const Quat& b) {
    // The Hamilton product b·a: rotating by a, then by b, matches the matrix product a * b.
    Quat r(b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
           b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z);
    *out = r;
    return out;
}

Quat* QuaternionRotationAxis(Quat* out, const Vec3& axis, float angle) {
    Vec3 n;
    Vec3Normalize(&n, axis);
    // A unit quaternion holds the half angle: a half turn about z has s = 1 and gives (0, 0, 1,
    // 0).
    const float s = std::sin(angle / 2);
    *out = Quat(n.x * s, n.y * s, n.z * s, std::cos(angle / 2));
    return out;
}

// Each branch takes the root for a component that is well away from zero and divides by s, four
// times that component. The half turn about z has trace -1 and reaches the last branch, where s =
// 4 and the result is (0, 0, 1, 0). Scale must be removed beforehand, as MatrixDecompose does.
Quat* QuaternionRotationMatrix(Quat* out, const Mat4& m) {
    const float trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = Quat((m.m[1][2] - m.m[2][1]) / s, (m.m[2][0] - m.m[0][2]) / s, (m.m[0][1] - m.m[1][0]) / s, 0.25f * s);
    } else if (m.m[0][0] > m.m[1][1] && m.m[0][0] > m.m[2][2]) {
        float s = std::sqrt(1.0f + m.m[0][0] - m.m[1][1] - m.m[2][2]) * 2;
        q = Quat(0.25f * s, (m.m[0][1] + m.m[1][0]) / s, (m.m[2][0] + m.m[0][2]) / s, (m.m[1][2] - m.m[2][1]) / s);
    } else if (m.m[1][1] > m.m[2][2]) {
        float s = std::sqrt(1.0f + m.m[1][1] - m.m[0][0] - m.m[2][2]) * 2;
        q = Quat((m.m[0][1] + m.m[1][0]) / s, 0.25f * s, (m.m[1][2] + m.m[2][1]) / s, (m.m[2][0] - m.m[0][2]) / s);
    } else {
        float s = std::sqrt(1.0f + m.m[2][2] - m.m[0][0] - m.m[1][1]) * 2;
        q = Quat((m.m[2][0] + m.m[0][2]) / s, (m.m[1][2] + m.m[2][1]) / s, 0.25f * s, (m.m[0][1] - m.m[1][0]) / s);
    }
    *out = q;
    return out;
}

Quat* QuaternionRotationYawPitchRoll(Quat* out, float yaw, float pitch, float roll) {
    Quat qz, qx, qy, t;
    QuaternionRotationAxis(&qz, Vec3(0, 0, 1), roll);
    QuaternionRotationAxis(&qx, Vec3(1, 0, 0), pitch);
    QuaternionRotationAxis(&qy, Vec3(0, 1, 0), yaw);
    QuaternionMultiply(&t, qz, qx);
    QuaternionMultiply(out, t, qy);
    return out;
}

void QuaternionToAxisAngle(const Quat& q, Vec3* axis, float* angle) {
    Quat n;
    QuaternionNormalize(&n, q);
    // Rounding can carry w just past 1, where acos returns NaN.
    const float w = n.w > 1 ? 1 : (n.w < -1 ? -1 : n.w);
    if (angle) *angle = 2 * std::acos(w);
    if (axis) {
        // The sine of half the angle, which is also the length of the x, y, z part. Near zero the
        // rotation has no definite axis, so the x axis is given.
        const float s = std::sqrt(1 - w * w);
        *axis = s > 1e-6f ? Vec3(n.x / s, n.y / s, n.z / s) : Vec3(1, 0, 0);
    }
}

Quat* QuaternionSlerp(Quat* out, const Quat& a, const Quat& b, float t) {
    float cosom = QuaternionDot(a, b);
    Quat end = b;
    // A quaternion and its negative are the same rotation. Negating b when the dot product is
    // negative takes the shorter way round.
    if (cosom < 0) {
        cosom = -cosom;
        end = Quat(-b.x, -b.y, -b.z, -b.w);
    }
    float s0, s1;
    // Close ends make sinom nearly 0, so they are blended linearly. A dot product that rounding
    // has pushed above 1 lands there too and so never reaches acos.
    if (1.0f - cosom > 1e-6f) {
        const float omega = std::acos(cosom);
        const float sinom = std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    } else {
        s0 = 1.0f - t;
        s1 = t;
    }
    *out = Quat(s0 * a.x + s1 * end.x, s0 * a.y + s1 * end.y, s0 * a.z + s1 * end.z, s0 * a.w + s1 * end.w);
    return out;
}

// ---- Planes ---------------------------------------------------------------------------------
Plane* PlaneFromPointNormal(Plane* out, const Vec3& point, const Vec3& normal) {
    *out = Plane(normal.x, normal.y, normal.z, -Vec3Dot(point, normal));
    return out;
}

// The normal is (b - a) x (c - a), so swapping b and c turns it round. Three points on one line
// give a zero product and hence no usable normal.
Plane* PlaneFromPoints(Plane* out, const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 n;
    Vec3Cross(&n, b - a, c - a);
    Vec3Normalize(&n, n);
    return PlaneFromPointNormal(out, a, n);
}

// Divides d by the normal's length too, which leaves the plane where it was: (0, 2, 0, -4) becomes
// (0, 1, 0, -2), still y = 2.
Plane* PlaneNormalize(Plane* out, const Plane& p) {
    float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    *out = len > 0 ? Plane(p.a / len, p.b / len, p.c / len, p.d / len) : Plane(0, 0, 0, 0);
    return out;
}

// The signed distance to the plane if its normal has unit length, positive on the side the normal
// points to.
float PlaneDotCoord(const Plane& p, const Vec3& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }
// Leaves out d because a direction has no position.
float PlaneDotNormal(const Plane& p, const Vec3& v) { return p.a * v.x + p.b * v.y + p.c * v.z; }
float PlaneDot(const Plane& p, const Vec4& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d * v.w; }

// Multiplies the plane as a row vector. To follow points moved by some matrix, m must be the
// inverse transpose of that matrix.
Plane* PlaneTransform(Plane* out, const Plane& p, const Mat4& m) {
    Vec4 r;
    Vec4Transform(&r, Vec4(p.a, p.b, p.c, p.d), m);
    *out = Plane(r.x, r.y, r.z, r.w);
    return out;
}

Vec3* PlaneIntersectLine(Vec3* out, const Plane& p, const Vec3& a, const Vec3& b) {
    const Vec3 dir = b - a;
    const float denom = PlaneDotNormal(p, dir);
    // Parallel to the plane, or lying in it: there is no single point, and out is left untouched.
    if (denom == 0) return nullptr;
    // Not limited to 0 ... 1, so the point may lie beyond a or b. For the plane y = 0 with a at y
    // = 4 and b at y = 2, t is -4 / -2 = 2.
    const float t = -PlaneDotCoord(p, a) / denom;
    *out = a + dir * t;
    return out;
}

// ---- Intersections --------------------------------------------------------------------------
bool IntersectTriangle(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& origin, const Vec3& dir, float* u,
                       float* v, float* distance) {
    // Solves origin + t * dir = p0 + u * e1 + v * e2 by determinants, rejecting as early as it
    // can.
    const Vec3 e1 = p1 - p0, e2 = p2 - p0;
    Vec3 pv;
    Vec3Cross(&pv, dir, e2);
    const float det = Vec3Dot(e1, pv);
    // The ray runs along the triangle's plane, or the triangle has no area. Using the absolute
    // value lets rays hit from both sides.
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    const Vec3 tv = origin - p0;
    const float uu = Vec3Dot(tv, pv) * inv;
    if (uu < 0 || uu > 1) return false;
    Vec3 qv;
    Vec3Cross(&qv, tv, e1);
    const float vv = Vec3Dot(dir, qv) * inv;
    // u + v > 1 lies past the edge from p1 to p2; this also covers v > 1, as u is at least 0 here.
    if (vv < 0 || uu + vv > 1) return false;
    const float dist = Vec3Dot(e2, qv) * inv;
    if (dist < 0) return false;
    // The outputs are written on a hit alone. The distance counts in lengths of dir, so it is a
    // true distance when dir has unit length.
    if (u) *u = uu;
    if (v) *v = vv;
    if (distance) *distance = dist;
    return true;
}

bool IntersectBox(const Vec3& boxMin, const Vec3& boxMax, const Vec3& origin, const Vec3& dir, float* distance) {
    const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
    const float lo[3] = {boxMin.x, boxMin.y, boxMin.z}, hi[3] = {boxMax.x, boxMax.y, boxMax.z};
    // Intersects the ray's ranges between the three pairs of faces. Starting at 0 rules out boxes
    // behind the origin and gives distance 0 when the origin is inside.
    float tmin = 0, tmax = INFINITY;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces would divide by zero; it can hit only if it starts between
        // them.
        if (d[i] == 0) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        // A negative direction meets the high face first. For a box from 1 to 3, origin 5 and
        // direction -1, the values are 4 and 2 and are swapped to enter at 2.
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) tmin = t1;
        if (t2 < tmax) tmax = t2;
        if (tmin > tmax) return false;
    }
    if (distance) *distance = tmin;
    return true;
}

bool IntersectLineBox(const Vec3& boxMin, const Vec3& boxMax, const Vec3& origin, const Vec3& dir) {
    const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
    const float lo[3] = {boxMin.x, boxMin.y, boxMin.z}, hi[3] = {boxMax.x, boxMax.y, boxMax.z};
    // The same test as IntersectBox, but open at both ends, so a box behind the origin counts as
    // well.
    float tmin = -INFINITY, tmax = INFINITY;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) tmin = t1;
        if (t2 < tmax) tmax = t2;
        if (tmin > tmax) return false;
    }
    return true;
}

bool IntersectSphere(const Vec3& centre, float radius, const Vec3& origin, const Vec3& dir, float* distance) {
    const Vec3 oc = origin - centre;
    const float a = Vec3Dot(dir, dir);
    if (a == 0) return false;
    const float b = 2 * Vec3Dot(oc, dir);
    const float c = Vec3Dot(oc, oc) - radius * radius;
    // Negative when the line passes the sphere by. With centre (0, 0, 5), radius 1 and a ray from
    // 0 along +z, b = -10 and c = 24 give 100 - 96 = 4, and the hit is at (10 - 2) / 2 = 4.
    const float disc = b * b - 4 * a * c;
    if (disc < 0) return false;
    const float sq = std::sqrt(disc);
    float t = (-b - sq) / (2 * a);
    // The nearer crossing is behind the origin, so try the farther one; if that is behind too, the
    // sphere is missed.
    if (t < 0) t = (-b + sq) / (2 * a);
    if (t < 0) return false;
    // c <= 0 means that the origin is inside or on the sphere, which counts as distance 0, as in
    // IntersectBox.
    if (distance) *distance = c <= 0 ? 0.0f : t;
    return true;
}

// ---- Boxes and spheres ----------------------------------------------------------------------
BoundingBox ComputeBoundingBox(const void* points, std::uint32_t count, std::uint32_t stride) {
    if (count == 0) return BoundingBox{};
    const auto* p = static_cast<const unsigned char*>(points);
    BoundingBox b;
    for (std::uint32_t i = 0; i < count; ++i) {
        Vec3 v;
        // The position must come first in each element. Copying bytes puts no alignment demand on
        // the points or the stride.
        std::memcpy(&v, p + size_t(i) * stride, sizeof v);
        if (i == 0) {
            // The first point sets both corners, so the box's initial values do not take part.
            b.min = b.max = v;
        } else {
            Vec3Minimize(&b.min, b.min, v);
            Vec3Maximize(&b.max, b.max, v);
        }
    }
    return b;
}

// Goes through the points twice: once for their average, once for the farthest from it. The sphere
// holds the points up to rounding but need not be the smallest: x values 0, 0 and 3 give centre 1
// and radius 2, where 1.5 would do.
void ComputeBoundingSphere(const void* points, std::uint32_t count, std::uint32_t stride, Vec3* centre, float* radius) {
    const auto* p = static_cast<const unsigned char*>(points);
    Vec3 sum;
    for (std::uint32_t i = 0; i < count; ++i) {
        Vec3 v;
        std::memcpy(&v, p + size_t(i) * stride, sizeof v);
        sum += v;
    }
    const Vec3 c = count ? sum / float(count) : Vec3();
    // Compares squared distances so that a single root is taken at the end; with no points it
    // stays 0.
    float r2 = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        Vec3 v;
        std::memcpy(&v, p + size_t(i) * stride, sizeof v);
        float d = Vec3LengthSq(v - c);
        if (d > r2) r2 = d;
    }
    if (centre) *centre = c;
    if (radius) *radius = std::sqrt(r2);
}

Vec3 BoxCentre(const BoundingBox& b) { return (b.min + b.max) * 0.5f; }
// The full size along each axis, not half of it.
Vec3 BoxExtent(const BoundingBox& b) { return b.max - b.min; }

// Points on the faces count as inside.
bool BoxContainsPoint(const BoundingBox& b, const Vec3& p) {
    return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y && p.z >= b.min.z && p.z <= b.max.z;
}

// Boxes that merely touch count as overlapping.
bool BoxesOverlap(const BoundingBox& a, const BoundingBox& b) {
    return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y && a.min.z <= b.max.z &&
           a.max.z >= b.min.z;
}

BoundingBox BoxUnion(const BoundingBox& a, const BoundingBox& b) {
    BoundingBox r;
    Vec3Minimize(&r.min, a.min, b.min);
    Vec3Maximize(&r.max, a.max, b.max);
    return r;
}

// Its minimum lies above its maximum, so BoxUnion with it returns the other box, provided that
// box's coordinates stay within 1000000 of zero on each axis.
BoundingBox EmptyBox() { return BoundingBox{Vec3(1000000, 1000000, 1000000), Vec3(-1000000, -1000000, -1000000)}; }

}  // namespace sys::math
