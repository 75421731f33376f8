/*
 * Builds rotation matrices about the three axes and applies them to row vectors, so in v * A * B
 * the matrix A acts first.
 */
#include "Engine/foundation/Vector3.h"

#include <cmath>

Matrix3 Matrix3::RotationX(float angle)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    return Matrix3(1, 0, 0, 0, c, s, 0, -s, c);
}

Matrix3 Matrix3::MakeRotation(float angle)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    return Matrix3(c, s, 0, -s, c, 0, 0, 0, 1);
}

Matrix3 Matrix3::RotationY(float angle)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    return Matrix3(c, 0, -s, 0, 1, 0, s, 0, c);
}

Vector3 operator*(const Vector3& v, const Matrix3& m)
{
    // Each component is v times one column: (0, 1, 0) through RotationX gives (0, c, s).
    return Vector3(v.x * m.m00 + v.y * m.m10 + v.z * m.m20, v.x * m.m01 + v.y * m.m11 + v.z * m.m21,
                   v.x * m.m02 + v.y * m.m12 + v.z * m.m22);
}
