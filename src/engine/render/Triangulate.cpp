/*
 * Cuts a polygon into triangles by clipping one corner at a time from a ring of point indices
 * until three are left. The ring is first put in counter-clockwise order, so a positive cross
 * product means a convex corner in each later test. Proper ears are clipped first, then flat
 * corners, and as a last resort the most convex corner, so the loop shrinks the ring on each pass
 * and must end.
 */
#include "engine/render/Triangulate.hpp"

#include <algorithm>

namespace {

// Cross product of ab and bc, positive for a left turn: (0,0), (1,0), (1,1) gives 1*1 - 0*0 = 1.
// Widening to double before subtracting keeps the differences from being rounded to float.
double CrossAt(Vec2 a, Vec2 b, Vec2 c) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - b.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - b.x);
}

// Inclusive: a point on an edge counts as inside, so a diagonal never runs through a vertex.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, double eps) {
    return CrossAt(a, b, p) >= -eps && CrossAt(b, c, p) >= -eps && CrossAt(c, a, p) >= -eps;
}

// Proper crossing of segments ab and cd (touching ends do not count).
bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    double d1 = CrossAt(a, b, c), d2 = CrossAt(a, b, d), d3 = CrossAt(c, d, a),
           d4 = CrossAt(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

} // namespace

bool OutlineCrossesItself(std::span<const Vec2> points) {
    const size_t n = points.size();
    // j starts at i + 2 because edges i and i + 1 share a point.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue; // neighbours through the closing edge
            if (SegmentsCross(points[i], points[(i + 1) % n], points[j], points[(j + 1) % n]))
                return true;
        }
    return false;
}

float SignedArea(std::span<const Vec2> points) {
    double sum = 0;
    // For the unit square (0,0), (1,0), (1,1), (0,1) the terms are 0, 1, 1, 0, so the area is 1.
    // No points give 0.
    for (size_t i = 0, n = points.size(); i < n; ++i) {
        Vec2 p = points[i], q = points[(i + 1) % n];
        sum += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(sum * 0.5);
}

bool TriangulatePolygon(std::span<const Vec2> points, std::vector<uint32_t>& out, uint32_t base) {
    const size_t n = points.size();
    if (n < 3) return true;
    std::vector<uint32_t> ring(n);
    for (size_t i = 0; i < n; ++i)
        ring[i] = static_cast<uint32_t>(i);
    // Only the indices are reversed, so the output still refers to the caller's point order.
    if (SignedArea(points) < 0) std::reverse(ring.begin(), ring.end());

    // Tolerance for "collinear", relative to the polygon's size (crosses scale with length²).
    Vec2 lo = points[0], hi = points[0];
    for (Vec2 p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const double extent = std::max(hi.x - lo.x, hi.y - lo.y);
    // A polygon 100 units wide gets 10000 * 1e-9 = 1e-5.
    const double eps = extent * extent * 1e-9;

    out.reserve(out.size() + (n - 2) * 3);
    bool simple = !OutlineCrossesItself(points);
    size_t cursor = 0;
    auto emit = [&](size_t at) {
        size_t m = ring.size();
        uint32_t a = ring[(at + m - 1) % m], b = ring[at], c = ring[(at + 1) % m];
        out.insert(out.end(), {base + a, base + b, base + c});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(at));
        // After the erase, index at names the corner that followed the clipped one. The remainder
        // wraps it when the last was removed: at 4 with 4 corners left becomes 0.
        cursor = at % ring.size();
    };
    auto isEar = [&](size_t at) {
        size_t m = ring.size();
        Vec2 a = points[ring[(at + m - 1) % m]], b = points[ring[at]],
             c = points[ring[(at + 1) % m]];
        if (CrossAt(a, b, c) <= eps) return false;
        for (size_t k = 0; k < m; ++k) {
            if (k == at || k == (at + 1) % m || k == (at + m - 1) % m) continue;
            Vec2 p = points[ring[k]];
            // The triangle test is inclusive, so another vertex at the same position as a corner
            // would otherwise block the ear.
            if (p == a || p == b || p == c) continue;
            // Only reflex or flat vertices can poke into an ear.
            Vec2 pp = points[ring[(k + m - 1) % m]], pn = points[ring[(k + 1) % m]];
            if (CrossAt(pp, p, pn) > eps) continue;
            if (InTriangle(p, a, b, c, eps)) return false;
        }
        return true;
    };

    while (ring.size() > 3) {
        size_t m = ring.size(), found = m;
        for (size_t step = 0; step < m && found == m; ++step)
            if (isEar((cursor + step) % m)) found = (cursor + step) % m;
        if (found == m) {
            // No proper ear: clip a flat vertex (zero area) if there is one.
            for (size_t k = 0; k < m && found == m; ++k) {
                Vec2 a = points[ring[(k + m - 1) % m]], b = points[ring[k]],
                     c = points[ring[(k + 1) % m]];
                // Clipping a flat corner still emits a triangle, which keeps the total at n - 2.
                if (std::abs(CrossAt(a, b, c)) <= eps) found = k;
            }
        }
        if (found == m) {
            // Self-crossing outline: clip the most convex corner and go on.
            simple = false;
            double best = -1e300;
            for (size_t k = 0; k < m; ++k) {
                double cr = CrossAt(points[ring[(k + m - 1) % m]], points[ring[k]],
                                    points[ring[(k + 1) % m]]);
                if (cr > best) best = cr, found = k;
            }
        }
        emit(found);
    }
    out.insert(out.end(), {base + ring[0], base + ring[1], base + ring[2]});
    return simple;
}
