/*
 * Builds, combines, inverts and splits affine transforms that act on column vectors, with an
 * implied fourth row of 0 0 0 1. In a product the right-hand matrix acts first, and trs scales the
 * columns of rotation so that scale comes before the turns and translation last. decompose reads
 * its angles from the exact entries that rotation fills, so the two must change together.
 */
#include "engine/core/Math.h"

namespace eng {

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
}  // namespace

Mat4 Mat4::rotation(Vec3 e) {
    const double cx = std::cos(e.x * kDegToRad), sx = std::sin(e.x * kDegToRad);
    const double cy = std::cos(e.y * kDegToRad), sy = std::sin(e.y * kDegToRad);
    const double cz = std::cos(e.z * kDegToRad), sz = std::sin(e.z * kDegToRad);
    // R = Ry * Rx * Rz: a vector is turned about z first, then x, then y.
    Mat4 r;
    r.m[0][0] = cy * cz + sy * sx * sz;
    r.m[0][1] = -cy * sz + sy * sx * cz;
    r.m[0][2] = sy * cx;
    r.m[1][0] = cx * sz;
    r.m[1][1] = cx * cz;
    r.m[1][2] = -sx;
    r.m[2][0] = -sy * cz + cy * sx * sz;
    r.m[2][1] = sy * sz + cy * sx * cz;
    r.m[2][2] = cy * cx;
    return r;
}

Mat4 Mat4::trs(Vec3 p, Vec3 e, Vec3 s) {
    Mat4 r = rotation(e);
    for (int i = 0; i < 3; ++i) {
        r.m[i][0] *= s.x;
        r.m[i][1] *= s.y;
        r.m[i][2] *= s.z;
    }
    r.m[0][3] = p.x;
    r.m[1][3] = p.y;
    r.m[2][3] = p.z;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            double v = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
            // The implied fourth row of `o` is 0 0 0 1, so only the last column picks up this
            // matrix's translation.
            if (j == 3) v += m[i][3];
            r.m[i][j] = v;
        }
    }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vec3 Mat4::transformVector(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Mat4 Mat4::inverse() const {
    const double a = m[0][0], b = m[0][1], c = m[0][2];
    const double d = m[1][0], e = m[1][1], f = m[1][2];
    const double g = m[2][0], h = m[2][1], i = m[2][2];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    Mat4 r;
    // Scales multiply into the determinant, so a uniform scale of 1e-101 gives about 1e-303 and
    // counts as singular too.
    if (std::abs(det) < 1e-300) return r;
    const double k = 1.0 / det;
    r.m[0][0] = (e * i - f * h) * k;
    r.m[0][1] = (c * h - b * i) * k;
    r.m[0][2] = (b * f - c * e) * k;
    r.m[1][0] = (f * g - d * i) * k;
    r.m[1][1] = (a * i - c * g) * k;
    r.m[1][2] = (c * d - a * f) * k;
    r.m[2][0] = (d * h - e * g) * k;
    r.m[2][1] = (b * g - a * h) * k;
    r.m[2][2] = (a * e - b * d) * k;
    // Undoing p' = A p + t gives p = inverse(A) p' - inverse(A) t, so the 3x3 part must be filled
    // before this.
    const Vec3 t = r.transformVector({m[0][3], m[1][3], m[2][3]});
    r.m[0][3] = -t.x;
    r.m[1][3] = -t.y;
    r.m[2][3] = -t.z;
    return r;
}

void Mat4::decompose(Vec3& euler, Vec3& scale) const {
    auto col = [this](int j) { return Vec3{m[0][j], m[1][j], m[2][j]}; };
    scale = {col(0).length(), col(1).length(), col(2).length()};
    double r[3][3];
    for (int i = 0; i < 3; ++i) {
        // A zero-length column stays zero instead of dividing into NaN.
        r[i][0] = scale.x > 0 ? m[i][0] / scale.x : 0;
        r[i][1] = scale.y > 0 ? m[i][1] / scale.y : 0;
        r[i][2] = scale.z > 0 ? m[i][2] / scale.z : 0;
    }
    // Entry [1][2] is -sin(x). Rounding can push it just past 1, where asin would return NaN.
    const double sx = std::clamp(-r[1][2], -1.0, 1.0);
    euler.x = std::asin(sx) * kRadToDeg;
    if (std::abs(sx) < 0.9999999) {
        // Both entries carry the factor cos(x), which cancels in atan2 but vanishes near x = 90 or
        // -90, hence the other branch.
        euler.y = std::atan2(r[0][2], r[2][2]) * kRadToDeg;
        euler.z = std::atan2(r[1][0], r[1][1]) * kRadToDeg;
    } else {
        // Gimbal lock: fold the z turn into y.
        euler.y = std::atan2(-r[2][0], r[0][0]) * kRadToDeg;
        // At x = 90 only y - z survives: y = 50, z = 20 comes back as y = 30, z = 0. At x = -90 it
        // is y + z.
        euler.z = 0;
    }
    // Brings angles into 0 to 360: -90 becomes 270, while -1e-12 lands next to 360 and snaps to 0.
    auto tidy = [](double& a) {
        if (a < 0) a += 360.0;
        if (std::abs(a) < 1e-9 || std::abs(a - 360.0) < 1e-9) a = 0;
    };
    tidy(euler.x);
    tidy(euler.y);
    tidy(euler.z);
}

}  // namespace eng
