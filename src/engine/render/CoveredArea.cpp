/*
 * Sums a mesh's area triangle by triangle after taking the corners to pixels. The bounding box
 * sorts them cheaply: a triangle outside the rectangle adds nothing, one wholly inside adds its
 * full area, and only the rest are cut against the four edges in turn before being measured.
 * Nothing is kept between calls.
 */
#include "engine/render/CoveredArea.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Keeps the part of a convex polygon on the inner side of one edge of the rectangle.
template <typename Inside, typename Cross>
int ClipAgainst(const Vec2* in, int count, Vec2* out, Inside inside, Cross cross) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Vec2 a = in[i], b = in[(i + 1) % count];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out[n++] = a;
        // Runs only when the two ends lie on different sides, so the divisor in cross is never
        // zero.
        if (ia != ib) out[n++] = cross(a, b);
    }
    return n;
}

double PolygonArea(const Vec2* p, int count) {
    double twice = 0;
    for (int i = 0; i < count; ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % count];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    // The sum's sign follows the winding, so mirrored transforms need the absolute value; fewer
    // than three corners give 0.
    return std::fabs(twice) * 0.5;
}
} // namespace

double CoveredArea(const Mesh& mesh, const Affine2& toPixels, const PixelRect& within) {
    const float x0 = float(within.x), y0 = float(within.y);
    const float x1 = float(within.x + within.w), y1 = float(within.y + within.h);
    if (within.w <= 0 || within.h <= 0) return 0;
    double area = 0;
    const size_t vertexCount = mesh.vertices.size();
    // A trailing group of fewer than three indices is ignored.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::array<Vec2, 7> a, b; // a triangle cut by four edges has at most seven corners
        bool bad = false;
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = mesh.indices[t + size_t(k)];
            if (i >= vertexCount)
                bad = true;
            else
                a[size_t(k)] = toPixels.Apply(mesh.vertices[i].position);
        }
        if (bad) continue;
        const float minX = std::min({a[0].x, a[1].x, a[2].x}),
                    maxX = std::max({a[0].x, a[1].x, a[2].x});
        const float minY = std::min({a[0].y, a[1].y, a[2].y}),
                    maxY = std::max({a[0].y, a[1].y, a[2].y});
        if (maxX <= x0 || minX >= x1 || maxY <= y0 || minY >= y1) continue;
        if (minX >= x0 && maxX <= x1 && minY >= y0 && maxY <= y1) {
            area += PolygonArea(a.data(), 3);
            continue;
        }
        auto atX = [](float x) {
            return [x](Vec2 p, Vec2 q) {
                return Vec2{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)};
            };
        };
        auto atY = [](float y) {
            return [y](Vec2 p, Vec2 q) {
                return Vec2{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y};
            };
        };
        // The cuts swap buffers each time, so after four the result is back in a. For (0,0),
        // (4,0), (0,4) in a 2 by 2 rectangle at the origin, the area goes 8, 8, 6, 6, 4.
        int n = ClipAgainst(
            a.data(), 3, b.data(), [&](Vec2 p) { return p.x >= x0; }, atX(x0));
        n = ClipAgainst(
            b.data(), n, a.data(), [&](Vec2 p) { return p.x <= x1; }, atX(x1));
        n = ClipAgainst(
            a.data(), n, b.data(), [&](Vec2 p) { return p.y >= y0; }, atY(y0));
        n = ClipAgainst(
            b.data(), n, a.data(), [&](Vec2 p) { return p.y <= y1; }, atY(y1));
        area += PolygonArea(a.data(), n);
    }
    return area;
}
