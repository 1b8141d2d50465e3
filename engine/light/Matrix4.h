#pragma once
// The shadow-map geometry's 4x4 matrix: 16 doubles column by column (row r, column c at 4c + r),
// applied to column vectors; the fourth row is the homogeneous row.
#include <vector>

#include "engine/light/Plane.h"
#include "engine/light/Vector3.h"

namespace Zelta::Light {

struct Matrix4 {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    double& operator()(int row, int column) { return m[4 * column + row]; }
    double operator()(int row, int column) const { return m[4 * column + row]; }
    friend bool operator==(const Matrix4& a, const Matrix4& b) = default;
};

Matrix4 IdentityMatrix();
Matrix4 TranslationMatrix(const Math::Vector3<double>& t);
Matrix4 ScalingMatrix(const Math::Vector3<double>& s);
Matrix4 TransposeMatrix(const Matrix4& m);
// A . B: B applies first.
Matrix4 MultiplyMatrix(const Matrix4& a, const Matrix4& b);
// Cofactors over the determinant. A singular or non-finite matrix returns false and leaves out
// unchanged.
bool InvertMatrix(const Matrix4& m, Matrix4& out);
bool IsFinite(const Matrix4& m);

// (M . (x, y, z, 1)) divided by its w.
Math::Vector3<double> TransformPoint(const Matrix4& m, const Math::Vector3<double>& p);
void TransformPoints(const Matrix4& m, std::vector<Math::Vector3<double>>& points);
// M . (a, b, c, w) on the coefficients a x + b y + c z + w = 0 of the plane (w = -distance);
// the result is normalised as every plane is. Carry a plane with the inverse transpose.
Math::Geometry::Plane<double> TransformPlane(const Matrix4& m, const Math::Geometry::Plane<double>& plane);

// Right-handed view from position p along direction d with up u, looking down -z. Rows:
// (side, -side . p), (up'', -up'' . p), (-d', d' . p), (0, 0, 0, 1). d and u must not be parallel.
Matrix4 LookMatrix(const Math::Vector3<double>& p, const Math::Vector3<double>& d, const Math::Vector3<double>& u);

}  // namespace Zelta::Light
