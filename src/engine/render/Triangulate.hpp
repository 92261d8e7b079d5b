#pragma once
// Ear-clipping triangulation of simple polygons, convex or concave, either winding.

#include "engine/Math.hpp"

#include <cstdint>
#include <span>
#include <vector>

// The signed area (positive when counter-clockwise with y up).
float SignedArea(std::span<const Vec2> points);

// True when two edges that are not neighbours cross (O(n²); outlines here are short).
bool OutlineCrossesItself(std::span<const Vec2> points);

// Appends n - 2 triangles as indices base + i into points, wound counter-clockwise (y up).
// Collinear points give zero-area triangles, never inverted ones. Returns false when the
// outline is not simple (self-crossing); the triangles are then a best effort.
bool TriangulatePolygon(std::span<const Vec2> points, std::vector<uint32_t>& out,
                        uint32_t base = 0);
