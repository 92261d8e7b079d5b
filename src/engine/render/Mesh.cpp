/*
 * Operations over a whole mesh: measuring, joining and tinting it.
 */
#include "engine/render/Mesh.hpp"

Bounds2 Mesh::Bounds() const {
    Bounds2 b;
    for (const MeshVertex& v : vertices)
        b.Add(v.position);
    return b;
}

void Mesh::Append(const Mesh& other) {
    // Taken before the insert, so copied indices land on the copied vertices: with 4 already here,
    // index 2 becomes 6.
    uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    indices.reserve(indices.size() + other.indices.size());
    for (uint32_t i : other.indices)
        indices.push_back(base + i);
}

void Mesh::Tint(const Color& color) {
    for (MeshVertex& v : vertices)
        v.color = v.color * color;
}
