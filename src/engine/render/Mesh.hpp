#pragma once
// Triangle mesh in local units: positions, vertex colours, uvs and anti-aliasing fringe offsets.

#include "engine/render/RenderTypes.hpp"

#include <cstdint>
#include <vector>

struct MeshVertex {
    Vec2 position; // local units
    Color color;
    Vec2 uv;
    // Screen-space nudge applied at draw time, in pixels, along this direction turned into
    // screen space: +0.5 px outward on a fringe's outer vertices (alpha 0), -0.5 px on the
    // filled rim next to it, zero elsewhere. Keeps edges one pixel soft at any zoom.
    Vec2 fringe;
    // Half the thickness of the part this vertex belongs to (a stroke's half width, a circle's
    // radius), local units; 0 = unknown. Parts thinner than a pixel on screen fade out by
    // their coverage instead of drawing a solid pixel-wide line.
    float halfWidth = 0;
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices; // three per triangle
    // Counts Clear()s: a mesh rebuilt in place tells vertices drawn from it before (a
    // DrawnVertices) apart from the new ones.
    uint32_t revision = 0;

    void Clear() {
        vertices.clear();
        indices.clear();
        ++revision;
    }
    bool Empty() const { return indices.empty(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    uint32_t AddVertex(Vec2 position, Color color, Vec2 uv = {}, Vec2 fringe = {}) {
        vertices.push_back({position, color, uv, fringe, 0});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
        indices.insert(indices.end(), {a, b, c});
    }
    // Bounds of the positions (fringe nudges not included: they are under a pixel).
    Bounds2 Bounds() const;
    // Appends another mesh's triangles.
    void Append(const Mesh& other);
    // Multiplies every vertex colour.
    void Tint(const Color& color);
};
