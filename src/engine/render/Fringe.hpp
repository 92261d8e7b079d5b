#pragma once
// The one-pixel alpha fringe that makes filled edges smooth without multisampling.

#include "engine/render/Mesh.hpp"

#include <span>

// Indices of a rim's filled vertices: point i is first + stride * i.
struct Rim {
    uint32_t first = 0;
    int32_t stride = 1; // negative walks a rim backwards
    uint32_t operator[](size_t i) const {
        return static_cast<uint32_t>(first +
                                     static_cast<int64_t>(stride) * static_cast<int64_t>(i));
    }
    Rim Reversed(size_t count) const { return {(*this)[count - 1], -stride}; }
};

// Appends a closed outline whose fill lies to its left (counter-clockwise for an outer edge with
// y up, clockwise for a hole). With antiAlias each point gets a filled vertex nudged half a pixel
// in and an outer vertex of alpha 0 nudged half a pixel out, joined by fringe triangles; the
// caller fills the inside with triangles between the rim's filled vertices. colors holds one
// colour for all points or one per point. Consecutive points must differ.
Rim AddRim(Mesh& mesh, std::span<const Vec2> points, std::span<const Color> colors, bool antiAlias);

// A closed band halfWidth either side of path (at least three points, consecutive ones
// distinct), mitred at the corners, as Shapes::StrokePolyline draws a closed stroke.
void AddClosedStroke(Mesh& mesh, std::span<const Vec2> path, float halfWidth, Color color,
                     bool antiAlias = true);

// Each vector replaced by v.Normalized(), bit for bit; four at a time where SSE2 is there
// (its division and square root round exactly as the scalar ones).
void NormalizeEach(std::span<Vec2> vectors);

// Drops consecutive repeats (and a last point equal to the first) so every edge has a length.
void RemoveRepeatedPoints(std::vector<Vec2>& points, bool closed);

// Adds a fringe along every edge that only one triangle uses, for meshes built without one
// (a grid of cells, say). Either triangle winding; the boundary vertices are nudged inwards.
void AddEdgeFringe(Mesh& mesh);
// The same for a mesh whose boundary is known: openEdges[t] has bit k set when the edge of
// triangle t opposite its corner k (indices[3t + k]) belongs to no other triangle.
void AddEdgeFringe(Mesh& mesh, std::span<const uint8_t> openEdges);
