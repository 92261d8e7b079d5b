#include "engine/render/Fringe.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr float kHalfPixel = 0.5f;
constexpr float kMaxMiterSquared = 16.0f; // longest nudge: 4 × half a pixel at sharp corners
constexpr float kMaxStrokeMiterSquared = 4.0f * 4.0f; // stroke joins sharper than this are clipped

// A unit edge direction turned right: outside when the fill lies on the left.
Vec2 Outward(Vec2 direction) {
    return {direction.y, -direction.x};
}

// The mean of unit edge normals, lengthened so that each edge moves by one unit.
Vec2 Lengthen(Vec2 mean) {
    float d2 = mean.LengthSquared();
    if (d2 > 1e-6f) mean *= 1.0f / std::max(d2, 1.0f / kMaxMiterSquared);
    return mean;
}

Vec2 Miter(Vec2 n0, Vec2 n1) {
    return Lengthen((n0 + n1) * 0.5f);
}

} // namespace

void NormalizeEach(std::span<Vec2> vectors) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 least = _mm_set1_ps(1e-6f);
    for (; i + 4 <= vectors.size(); i += 4) {
        float* p = &vectors[i].x;
        const __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4);
        const __m128 x = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 y = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 l = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)));
        const __m128 keep = _mm_cmpgt_ps(l, least); // else zero, as Normalized gives
        const __m128 nx = _mm_and_ps(keep, _mm_div_ps(x, l));
        const __m128 ny = _mm_and_ps(keep, _mm_div_ps(y, l));
        _mm_storeu_ps(p, _mm_unpacklo_ps(nx, ny));
        _mm_storeu_ps(p + 4, _mm_unpackhi_ps(nx, ny));
    }
#endif
    for (; i < vectors.size(); ++i)
        vectors[i] = vectors[i].Normalized();
}

Rim AddRim(Mesh& mesh, std::span<const Vec2> points, std::span<const Color> colors,
           bool antiAlias) {
    const size_t n = points.size();
    Rim rim{static_cast<uint32_t>(mesh.vertices.size()), antiAlias ? 2 : 1};
    auto colorAt = [&](size_t i) { return colors.size() == 1 ? colors[0] : colors[i]; };
    if (!antiAlias) {
        for (size_t i = 0; i < n; ++i)
            mesh.AddVertex(points[i], colorAt(i));
        return rim;
    }
    if (n == 0) return rim;
    mesh.vertices.reserve(mesh.vertices.size() + 2 * n);
    // Each edge's direction once (edge i from point i), normalised together.
    thread_local std::vector<Vec2> edges;
    edges.resize(n);
    for (size_t i = 0; i < n; ++i)
        edges[i] = points[i + 1 < n ? i + 1 : 0] - points[i];
    NormalizeEach(edges);
    for (size_t i = 0; i < n; ++i) {
        Vec2 m = Miter(Outward(edges[i ? i - 1 : n - 1]), Outward(edges[i]));
        Color c = colorAt(i);
        mesh.AddVertex(points[i], c, {}, m * -kHalfPixel);
        mesh.AddVertex(points[i], c.WithAlpha(0), {}, m * kHalfPixel);
    }
    const size_t at = mesh.indices.size();
    mesh.indices.resize(at + 6 * n);
    uint32_t* out = mesh.indices.data() + at;
    for (size_t i = 0; i < n; ++i, out += 6) {
        uint32_t in0 = rim[i], in1 = rim[i + 1 < n ? i + 1 : 0];
        out[0] = in0, out[1] = in1 + 1, out[2] = in1;
        out[3] = in0, out[4] = in0 + 1, out[5] = in1 + 1;
    }
    return rim;
}

void AddClosedStroke(Mesh& mesh, std::span<const Vec2> path, float halfWidth, Color color,
                     bool antiAlias) {
    const size_t n = path.size();
    if (n < 3) return;
    thread_local std::vector<Vec2> scratch; // kept between calls: cave rims are rebuilt often
    scratch.resize(3 * n);
    Vec2* dir = scratch.data();
    Vec2* right = dir + n;
    Vec2* back = right + n; // the left side, walked backwards
    for (size_t i = 0; i < n; ++i)
        dir[i] = path[i + 1 < n ? i + 1 : 0] - path[i];
    NormalizeEach({dir, n});
    auto leftOf = [](Vec2 d) { return Vec2{-d.y, d.x}; };
    // Mitre offsets: the mean of the two left normals, lengthened to keep the width.
    for (size_t i = 0; i < n; ++i) {
        Vec2 m = (leftOf(dir[i ? i - 1 : n - 1]) + leftOf(dir[i])) * 0.5f;
        float d2 = m.LengthSquared();
        if (d2 > 1e-6f) m *= 1.0f / std::max(d2, 1.0f / kMaxStrokeMiterSquared);
        back[n - 1 - i] = path[i] + m * halfWidth;
        right[i] = path[i] - m * halfWidth;
    }
    std::span<const Color> colors(&color, 1);
    const size_t first = mesh.vertices.size();
    // Two loops with the band between them; each runs with the band on its left.
    mesh.vertices.reserve(first + (antiAlias ? 4 : 2) * n);
    Rim r = AddRim(mesh, {right, n}, colors, antiAlias);
    Rim l = AddRim(mesh, {back, n}, colors, antiAlias).Reversed(n);
    const size_t at = mesh.indices.size();
    mesh.indices.resize(at + 6 * n);
    uint32_t* out = mesh.indices.data() + at;
    for (size_t i = 0; i < n; ++i, out += 6) {
        const size_t j = i + 1 < n ? i + 1 : 0;
        out[0] = r[i], out[1] = r[j], out[2] = l[j];
        out[3] = r[i], out[4] = l[j], out[5] = l[i];
    }
    for (size_t i = first; i < mesh.vertices.size(); ++i)
        mesh.vertices[i].halfWidth = halfWidth;
}

void RemoveRepeatedPoints(std::vector<Vec2>& points, bool closed) {
    constexpr float kSame = 1e-12f;
    size_t out = 0;
    for (size_t i = 0; i < points.size(); ++i)
        if (out == 0 || (points[i] - points[out - 1]).LengthSquared() > kSame)
            points[out++] = points[i];
    points.resize(out);
    while (closed && points.size() > 1 && (points.back() - points.front()).LengthSquared() <= kSame)
        points.pop_back();
}

void AddEdgeFringe(Mesh& mesh) {
    // Count each undirected edge; one seen once is a boundary.
    auto key = [](uint32_t a, uint32_t b) {
        return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
    };
    std::unordered_map<uint64_t, int> uses;
    uses.reserve(mesh.indices.size());
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            ++uses[key(mesh.indices[i + k], mesh.indices[i + (k + 1) % 3])];
    std::vector<uint8_t> open(mesh.indices.size() / 3, 0);
    for (size_t t = 0; t < open.size(); ++t)
        for (int k = 0; k < 3; ++k) // the edge opposite corner k
            if (uses[key(mesh.indices[3 * t + (k + 1) % 3], mesh.indices[3 * t + (k + 2) % 3])] == 1)
                open[t] |= uint8_t(1 << k);
    AddEdgeFringe(mesh, open);
}

void AddEdgeFringe(Mesh& mesh, std::span<const uint8_t> openEdges) {
    // Boundary edges in triangle order (so the result does not depend on how they were found),
    // directed with the fill on their left. Scratch kept between calls: caves are rebuilt often.
    thread_local std::vector<std::pair<uint32_t, uint32_t>> boundary;
    boundary.clear();
    const size_t triangles = std::min(openEdges.size(), mesh.indices.size() / 3);
    for (size_t t = 0; t < triangles; ++t) {
        if (!openEdges[t]) continue;
        const size_t i = 3 * t;
        uint32_t v[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
        int corner[3] = {0, 1, 2}; // where each of v sits in the triangle
        Vec2 a = mesh.vertices[v[0]].position, b = mesh.vertices[v[1]].position,
             c = mesh.vertices[v[2]].position;
        float area = Cross(b - a, c - a);
        if (area == 0) continue;
        if (area < 0) std::swap(v[1], v[2]), std::swap(corner[1], corner[2]);
        for (int k = 0; k < 3; ++k)
            if (openEdges[t] & (1 << corner[(k + 2) % 3])) boundary.push_back({v[k], v[(k + 1) % 3]});
    }
    if (boundary.empty()) return;

    // Per vertex, kept between calls and all zero outside a call: only the boundary's
    // entries are touched, and put back after.
    const size_t vertexCount = mesh.vertices.size();
    thread_local std::vector<Vec2> normalSum;
    thread_local std::vector<int> edgeCount;
    thread_local std::vector<uint32_t> outer;
    if (normalSum.size() < vertexCount) {
        normalSum.resize(vertexCount);
        edgeCount.resize(vertexCount, 0);
        outer.resize(vertexCount);
    }
    // The edges' outward normals, normalised together.
    thread_local std::vector<Vec2> normals;
    normals.resize(boundary.size());
    for (size_t e = 0; e < boundary.size(); ++e)
        normals[e] =
            mesh.vertices[boundary[e].second].position - mesh.vertices[boundary[e].first].position;
    NormalizeEach(normals);
    size_t boundaryVertices = 0;
    for (size_t e = 0; e < boundary.size(); ++e) {
        const auto [from, to] = boundary[e];
        const Vec2 n = Outward(normals[e]);
        normalSum[from] += n, normalSum[to] += n;
        boundaryVertices += size_t(edgeCount[from]++ == 0) + size_t(edgeCount[to]++ == 0);
    }
    mesh.vertices.reserve(vertexCount + boundaryVertices);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        if (edgeCount[v] == 0) continue;
        Vec2 m = Lengthen(normalSum[v] * (1.0f / edgeCount[v]));
        mesh.vertices[v].fringe = m * -kHalfPixel;
        MeshVertex o = mesh.vertices[v];
        o.color = o.color.WithAlpha(0);
        o.fringe = m * kHalfPixel;
        mesh.vertices.push_back(o);
        outer[v] = static_cast<uint32_t>(mesh.vertices.size() - 1);
    }
    const size_t at = mesh.indices.size();
    mesh.indices.resize(at + 6 * boundary.size());
    uint32_t* out = mesh.indices.data() + at;
    for (auto [from, to] : boundary) {
        out[0] = from, out[1] = outer[to], out[2] = to;
        out[3] = from, out[4] = outer[from], out[5] = outer[to];
        out += 6;
    }
    for (auto [from, to] : boundary) {
        normalSum[from] = normalSum[to] = Vec2();
        edgeCount[from] = edgeCount[to] = 0;
    }
}
