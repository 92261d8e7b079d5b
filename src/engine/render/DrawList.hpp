#pragma once
// Turns meshes into pixel-space triangles in the order given and batches them into device calls.

#include "engine/Transform2D.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/PodArray.hpp"
#include "engine/render/RenderDevice.hpp"

#include <vector>

class Texture;

struct RenderStats {
    int meshes = 0;
    int triangles = 0;
    int vertices = 0;
    int batches = 0; // device draw calls
};

// What a drawable keeps of its mesh between frames, so an unchanged part is not worked out
// again. The colours and fringe nudges of every vertex depend only on the mesh, the tint and
// the scale it is drawn at, so a creature that moves and turns keeps them (rotation and one
// scale; others are worked out each time). With keepPixels the pixel-space vertices are kept
// too: a mesh drawn again with the same transform (the cave rock while the camera holds still)
// is copied instead of transformed. Its owner rebuilds the mesh through Clear().
struct DrawnVertices {
    bool keepPixels = true;

    // The pixel-space vertices, with keepPixels.
    const Mesh* mesh = nullptr;
    uint32_t revision = 0;
    size_t vertexCount = 0;
    Affine2 toPixels;
    Color color;
    float fringeWidth = 0;
    std::vector<RenderVertex> vertices;

    // The per-vertex colours and nudges.
    struct Shade {
        Rgba8 color;
        float nudge; // share of the fringe's push along the vertex's normal
    };
    const Mesh* shadedMesh = nullptr;
    uint32_t shadedRevision = 0;
    size_t shadedCount = 0;
    Color shadedColor;
    float shadedScale = 0;
    float shadedFringe = 0;
    float shadedThinnest = 0; // the least positive halfWidth among the vertices
    bool shadedWhole = false; // every vertex fully covered at shadedScale
    std::vector<Shade> shades;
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
    std::span<const RenderVertex> vertices() const { return vertices_; }

  private:
    struct Batch {
        const Texture* texture;
        bool clipped;
        PixelRect clip;
        uint32_t firstVertex, vertexCount, firstIndex, indexCount;
    };
    Batch& BatchFor(const Texture* texture);
    void AddIndices(const Mesh& mesh, uint32_t base, Batch& batch); // and counts the mesh

    PodArray<RenderVertex> vertices_;
    PodArray<uint32_t> indices_;
    std::vector<Batch> batches_;
    bool clipped_ = false;
    PixelRect clip_;
    RenderStats stats_;
};
