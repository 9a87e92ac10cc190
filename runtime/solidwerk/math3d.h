// Vectors, 3 x 4 affine matrices (row-major, translation in the last column)
// and quaternions: the arithmetic every stage of the renderer shares.
#ifndef ORBELIN_RUNTIME_SOLIDWERK_MATH3D_H
#define ORBELIN_RUNTIME_SOLIDWERK_MATH3D_H

#include <cmath>

namespace solidwerk {

constexpr float kDegreesToRadians = 0.017453292f;

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// The zero vector stays zero.
inline Vec3 Normalized(Vec3 a) {
    const float length = Length(a);
    return length > 0 ? a * (1.0f / length) : a;
}
inline Vec3 ToVec3(const float* v) { return {v[0], v[1], v[2]}; }
inline void Store(Vec3 a, float* out) {
    out[0] = a.x;
    out[1] = a.y;
    out[2] = a.z;
}

struct Mat34 {
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    static Mat34 FromArray(const float (&a)[3][4]) {
        Mat34 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) r.m[i][j] = a[i][j];
        return r;
    }
    static Mat34 Translation(Vec3 t) {
        Mat34 r;
        r.m[0][3] = t.x;
        r.m[1][3] = t.y;
        r.m[2][3] = t.z;
        return r;
    }
    Vec3 Row(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
    Vec3 Column(int j) const { return {m[0][j], m[1][j], m[2][j]}; }
    Vec3 Apply(Vec3 p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    Vec3 ApplyDirection(Vec3 d) const {
        return {m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z, m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
                m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z};
    }
};

// a * b: b first, then a.
inline Mat34 operator*(const Mat34& a, const Mat34& b) {
    Mat34 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
            if (j == 3) sum += a.m[i][3];
            r.m[i][j] = sum;
        }
    }
    return r;
}

// Rz(z) * Ry(y) * Rx(x), angles in degrees.
inline Mat34 RotationFromDegrees(float x, float y, float z) {
    const float p = x * kDegreesToRadians, q = y * kDegreesToRadians, r = z * kDegreesToRadians;
    const float sp = std::sin(p), cp = std::cos(p), sy = std::sin(q), cy = std::cos(q);
    const float sr = std::sin(r), cr = std::cos(r);
    Mat34 m;
    m.m[0][0] = cr * cy;
    m.m[0][1] = cr * sy * sp - sr * cp;
    m.m[0][2] = cr * sy * cp + sr * sp;
    m.m[1][0] = sr * cy;
    m.m[1][1] = sr * sy * sp + cr * cp;
    m.m[1][2] = sr * sy * cp - cr * sp;
    m.m[2][0] = -sy;
    m.m[2][1] = cy * sp;
    m.m[2][2] = cy * cp;
    return m;
}

// The rotation of quaternion (x, y, z, w); one of any length is normalised
// on the way, the zero quaternion is the identity.
inline Mat34 RotationFromQuaternion(const float* q) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float norm = x * x + y * y + z * z + w * w;
    Mat34 m;
    if (!(norm > 0)) return m;
    const float s = 2.0f / norm;
    m.m[0][0] = 1 - s * (y * y + z * z);
    m.m[0][1] = s * (x * y - z * w);
    m.m[0][2] = s * (x * z + y * w);
    m.m[1][0] = s * (x * y + z * w);
    m.m[1][1] = 1 - s * (x * x + z * z);
    m.m[1][2] = s * (y * z - x * w);
    m.m[2][0] = s * (x * z - y * w);
    m.m[2][1] = s * (y * z + x * w);
    m.m[2][2] = 1 - s * (x * x + y * y);
    return m;
}

// The inverse of an affine matrix; the identity for a singular one.
inline Mat34 Inverse(const Mat34& a) {
    const Vec3 c0 = a.Column(0), c1 = a.Column(1), c2 = a.Column(2);
    const Vec3 r0 = Cross(c1, c2), r1 = Cross(c2, c0), r2 = Cross(c0, c1);
    const float det = Dot(c0, r0);
    if (det == 0 || !std::isfinite(det)) return Mat34{};
    const float inv = 1.0f / det;
    Mat34 r;
    const Vec3 rows[3] = {r0 * inv, r1 * inv, r2 * inv};
    for (int i = 0; i < 3; ++i) {
        r.m[i][0] = rows[i].x;
        r.m[i][1] = rows[i].y;
        r.m[i][2] = rows[i].z;
    }
    const Vec3 t = r.ApplyDirection(a.Column(3));
    r.m[0][3] = -t.x;
    r.m[1][3] = -t.y;
    r.m[2][3] = -t.z;
    return r;
}

// The matrix that carries normals through a (the inverse transpose of its
// linear part), without translation.
inline Mat34 NormalMatrix(const Mat34& a) {
    const Mat34 inverse = Inverse(a);
    Mat34 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = inverse.m[j][i];
    return r;
}

}  // namespace solidwerk

#endif
