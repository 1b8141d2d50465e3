/*
 * Builds, combines and inverts the 4x4 matrices of the light geometry and carries points and
 * planes through them. Results are built in a local matrix that starts as identity, so the
 * builders write just the elements that differ. InvertMatrix runs its result through IsFinite
 * before handing it over, and TransformPoints repeats TransformPoint in place.
 */
#include "engine/light/Matrix4.h"

#include <cmath>

namespace Zelta::Light {

using Vector3d = Math::Vector3<double>;

Matrix4 IdentityMatrix() { return Matrix4{}; }

// The offset goes in the last column, which meets the 1 in (x, y, z, 1): a point (1, 2, 3) moved
// by (10, 0, 0) becomes (11, 2, 3).
Matrix4 TranslationMatrix(const Vector3d& t) {
    Matrix4 r;
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

Matrix4 ScalingMatrix(const Vector3d& s) {
    Matrix4 r;
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    return r;
}

Matrix4 TransposeMatrix(const Matrix4& m) {
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) r(row, column) = m(column, row);
    return r;
}

Matrix4 MultiplyMatrix(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a(row, k) * b(k, column);
            r(row, column) = sum;
        }
    }
    return r;
}

// The result is built apart from the input, so out may be the same object as matrix.
bool InvertMatrix(const Matrix4& matrix, Matrix4& out) {
    // Adjugate over the determinant, with the 2x2 minors of the lower and upper halves shared.
    const double* m = matrix.m;
    // The s values are minors of elements 0 to 7 and the c values of elements 8 to 15. For a
    // scaling by (2, 4, 5), s0 = 8 and c5 = 5, so the determinant is 40 and o[0] = 4 * 5 / 40 =
    // 0.5.
    const double s0 = m[0] * m[5] - m[4] * m[1];
    const double s1 = m[0] * m[6] - m[4] * m[2];
    const double s2 = m[0] * m[7] - m[4] * m[3];
    const double s3 = m[1] * m[6] - m[5] * m[2];
    const double s4 = m[1] * m[7] - m[5] * m[3];
    const double s5 = m[2] * m[7] - m[6] * m[3];
    const double c5 = m[10] * m[15] - m[14] * m[11];
    const double c4 = m[9] * m[15] - m[13] * m[11];
    const double c3 = m[9] * m[14] - m[13] * m[10];
    const double c2 = m[8] * m[15] - m[12] * m[11];
    const double c1 = m[8] * m[14] - m[12] * m[10];
    const double c0 = m[8] * m[13] - m[12] * m[9];
    const double determinant = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (determinant == 0 || !std::isfinite(determinant)) return false;
    const double f = 1.0 / determinant;
    Matrix4 r;
    double* o = r.m;
    o[0] = (m[5] * c5 - m[6] * c4 + m[7] * c3) * f;
    o[1] = (-m[1] * c5 + m[2] * c4 - m[3] * c3) * f;
    o[2] = (m[13] * s5 - m[14] * s4 + m[15] * s3) * f;
    o[3] = (-m[9] * s5 + m[10] * s4 - m[11] * s3) * f;
    o[4] = (-m[4] * c5 + m[6] * c2 - m[7] * c1) * f;
    o[5] = (m[0] * c5 - m[2] * c2 + m[3] * c1) * f;
    o[6] = (-m[12] * s5 + m[14] * s2 - m[15] * s1) * f;
    o[7] = (m[8] * s5 - m[10] * s2 + m[11] * s1) * f;
    o[8] = (m[4] * c4 - m[5] * c2 + m[7] * c0) * f;
    o[9] = (-m[0] * c4 + m[1] * c2 - m[3] * c0) * f;
    o[10] = (m[12] * s4 - m[13] * s2 + m[15] * s0) * f;
    o[11] = (-m[8] * s4 + m[9] * s2 - m[11] * s0) * f;
    o[12] = (-m[4] * c3 + m[5] * c1 - m[6] * c0) * f;
    o[13] = (m[0] * c3 - m[1] * c1 + m[2] * c0) * f;
    o[14] = (-m[12] * s3 + m[13] * s1 - m[14] * s0) * f;
    o[15] = (m[8] * s3 - m[9] * s1 + m[10] * s0) * f;
    // A tiny nonzero determinant passes the first test, yet its reciprocal can overflow, so the
    // finished elements are tested too.
    if (!IsFinite(r)) return false;
    out = r;
    return true;
}

bool IsFinite(const Matrix4& m) {
    for (double v : m.m)
        if (!std::isfinite(v)) return false;
    return true;
}

Vector3d TransformPoint(const Matrix4& m, const Vector3d& p) {
    const double x = m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3);
    const double y = m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3);
    const double z = m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3);
    const double w = m(3, 0) * p.x + m(3, 1) * p.y + m(3, 2) * p.z + m(3, 3);
    // A point that maps to w = 0 gives infinities or NaNs here, so callers must keep such points
    // out or test the result.
    return {x / w, y / w, z / w};
}

void TransformPoints(const Matrix4& m, std::vector<Vector3d>& points) {
    for (Vector3d& p : points) p = TransformPoint(m, p);
}

Math::Geometry::Plane<double> TransformPlane(const Matrix4& m, const Math::Geometry::Plane<double>& plane) {
    // The distance is negated on the way in and out because the plane stores n . x = d while the
    // matrix works on n . x + w = 0. The plane z = 5 enters as (0, 0, 1, -5).
    const double in[4] = {plane.normal.x, plane.normal.y, plane.normal.z, -plane.distance};
    double out[4];
    for (int row = 0; row < 4; ++row)
        out[row] = m(row, 0) * in[0] + m(row, 1) * in[1] + m(row, 2) * in[2] + m(row, 3) * in[3];
    return {Vector3d(out[0], out[1], out[2]), -out[3]};
}

Matrix4 LookMatrix(const Vector3d& p, const Vector3d& d, const Vector3d& u) {
    const Vector3d direction = Math::Normalize(d);
    const Vector3d up = Math::Normalize(u);
    const Vector3d side = Math::Normalize(Math::Cross(direction, up));
    // Recomputed from side and direction, so the three axes are perpendicular even when u leans
    // towards d.
    const Vector3d trueUp = Math::Normalize(Math::Cross(side, direction));
    Matrix4 r;
    const Vector3d rows[3] = {side, trueUp, -direction};
    for (int row = 0; row < 3; ++row) {
        r(row, 0) = rows[row].x;
        r(row, 1) = rows[row].y;
        r(row, 2) = rows[row].z;
        r(row, 3) = -Math::Dot(rows[row], p);
    }
    return r;
}

}  // namespace Zelta::Light
