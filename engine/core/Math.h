// Small vector and transform maths for the engine: right-handed for the eye, x right, y up,
// z away from the camera. Rotations are Euler angles in degrees applied in the order z, x, y.
#pragma once

#include <algorithm>
#include <cmath>

namespace eng {

// A 2D point or vector (screen pixels, texture offsets).
struct Vec2 {
    double x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

// A 3D point or vector in world or local space.
struct Vec3 {
    double x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator/(Vec3 a, double s) { return {a.x / s, a.y / s, a.z / s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
    // Euclidean length.
    double length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Straight-line distance between two points.
inline double distance(Vec3 a, Vec3 b) { return (a - b).length(); }

// RGBA colour, each channel 0..1.
struct Color {
    double r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// An affine transform stored as a 3x4 matrix (rotation/scale columns plus translation).
struct Mat4 {
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    // Translation * rotation (Euler z, then x, then y) * scale.
    static Mat4 trs(Vec3 position, Vec3 eulerDegrees, Vec3 scale);
    // Rotation only, same Euler order.
    static Mat4 rotation(Vec3 eulerDegrees);
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformVector(Vec3 v) const;
    Vec3 translation() const { return {m[0][3], m[1][3], m[2][3]}; }
    // General affine inverse; a singular matrix (a zero scale) inverts to identity.
    Mat4 inverse() const;
    // Splits into scale (column lengths) and Euler angles in degrees; exact when there is no shear.
    void decompose(Vec3& eulerDegrees, Vec3& scale) const;
};

}  // namespace eng
