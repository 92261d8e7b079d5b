/*
 * Builds and combines 2D affine transforms, kept as the images of the two axes, (a, b) and (c, d),
 * plus an offset. A product applies its right side first, so a parent goes left of its child.
 */
#pragma once
// Stand-in 2D affine transform until the engine core's Transform2D lands.

#include "engine/Math.hpp"

// x' = a x + c y + tx, y' = b x + d y + ty
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out the offset, as directions have no position.
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    static Affine2 Identity() { return {}; }
    static Affine2 Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2 Rotation(float degrees) {
        float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Scales, rotates, then moves: with t (5, 0), 90 degrees and s (2, 2), the point (1, 0) lands
    // on (5, 2).
    static Affine2 TRS(Vec2 t, float degrees, Vec2 s) {
        Affine2 m = Rotation(degrees);
        m.a *= s.x;
        m.b *= s.x;
        m.c *= s.y;
        m.d *= s.y;
        m.tx = t.x;
        m.ty = t.y;
        return m;
    }
};

inline Affine2 operator*(const Affine2& m, const Affine2& n) {
    return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
            m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
}
