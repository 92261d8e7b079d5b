#pragma once
// 2D affine transform: rotation/scale part (a b; c d) and translation (tx, ty).

#include "engine/Math.hpp"

struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0; // x' = a x + b y + tx; y' = c x + d y + ty

    static Affine2 Identity() { return {}; }
    // Scale, then rotate (degrees, counter-clockwise), then translate.
    static Affine2 TRS(Vec2 t, float rotationDegrees, Vec2 s) {
        float r = rotationDegrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, -sn * s.y, sn * s.x, cs * s.y, t.x, t.y};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c,
                c * o.b + d * o.d, a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    Affine2 Inverse() const {
        float det = Determinant();
        if (std::fabs(det) < 1e-12f) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ib * ty), -(ic * tx + id * ty)};
    }
    // Mean scale factor, for sizes that must follow the transform (line widths, fringes).
    float UniformScale() const { return std::sqrt(std::fabs(Determinant())); }
};
