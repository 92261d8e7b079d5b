#pragma once
// Turns meshes into pixel-space triangles in the order given and batches them into device calls.

#include "engine/Transform2D.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/RenderDevice.hpp"

#include <vector>

class Texture;

struct RenderStats {
    int meshes = 0;
    int triangles = 0;
    int vertices = 0;
    int batches = 0; // device draw calls
};

// One mesh's pixel-space vertices as last queued: a mesh that is drawn again, unchanged, with
// the same transform and tint (the cave rock while the camera holds still) is copied from here
// instead of being transformed vertex by vertex. Its owner rebuilds the mesh through Clear().
struct DrawnVertices {
    const Mesh* mesh = nullptr;
    uint32_t revision = 0;
    size_t vertexCount = 0;
    Affine2 toPixels;
    Color color;
    float fringeWidth = 0;
    std::vector<RenderVertex> vertices;
};

class DrawList {
  public:
    float fringeWidth = 1.0f; // pixels across the anti-aliasing fringe

    // Starts a new list; the buffers keep their capacity, so a steady frame allocates nothing.
    void Clear();
    void SetClipRect(const PixelRect& rect);
    void ClearClipRect();

    // Queues a mesh: toPixels maps its local units to output pixels, color multiplies every
    // vertex colour (a material colour times a tint), texture is sampled with the mesh's uvs.
    void AddMesh(const Mesh& mesh, const Affine2& toPixels, const Color& color = Color::White(),
                 const Texture* texture = nullptr, DrawnVertices* reuse = nullptr);

    // Sends the batches to the device, uploading textures first where needed.
    void Submit(RenderDevice& device);

    const RenderStats& stats() const { return stats_; }
    const std::vector<RenderVertex>& vertices() const { return vertices_; }

  private:
    struct Batch {
        const Texture* texture;
        bool clipped;
        PixelRect clip;
        uint32_t firstVertex, vertexCount, firstIndex, indexCount;
    };
    Batch& BatchFor(const Texture* texture);
    void AddIndices(const Mesh& mesh, uint32_t base, Batch& batch); // and counts the mesh

    std::vector<RenderVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
    bool clipped_ = false;
    PixelRect clip_;
    RenderStats stats_;
};
