#pragma once
// 3-D rotations: a row vector times a row-major 3x3 matrix. Angles are radians.

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    Vector3() = default;
    Vector3(float px, float py, float pz) : x(px), y(py), z(pz) {}
};

struct Matrix3 {
    float m00 = 0, m01 = 0, m02 = 0;
    float m10 = 0, m11 = 0, m12 = 0;
    float m20 = 0, m21 = 0, m22 = 0;

    Matrix3() = default;
    Matrix3(float a00, float a01, float a02, float a10, float a11, float a12, float a20, float a21, float a22)
        : m00(a00), m01(a01), m02(a02), m10(a10), m11(a11), m12(a12), m20(a20), m21(a21), m22(a22)
    {
    }

    // Rows (1, 0, 0), (0, c, s), (0, -s, c).
    static Matrix3 RotationX(float angle);
    // Rows (c, 0, -s), (0, 1, 0), (s, 0, c).
    static Matrix3 RotationY(float angle);
    // The 2-D turn of row vectors: rows (c, s, 0), (-s, c, 0), (0, 0, 1); clockwise on a y-down screen.
    static Matrix3 MakeRotation(float angle);
};

Vector3 operator*(const Vector3& v, const Matrix3& m);
