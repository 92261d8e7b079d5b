#pragma once
// Turns meshes into pixel-space triangles in the order given and batches them into device calls.

#include "engine/Transform2D.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/PodArray.hpp"
#include "engine/render/RenderDevice.hpp"

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

class Texture;

struct RenderStats {
    int meshes = 0;
    int triangles = 0;
    int vertices = 0;
    int batches = 0; // device draw calls
    // Vertex bytes a GLES device sends for the frame: it unrolls the indices, 12 bytes each
    // (position, colour) or 20 when textured (and the uv).
    int uploadBytes = 0;
};

// What vertices drawn from a mesh depend on, compared as one block of bytes: the struct has no
// padding, and bit-equal inputs give bit-equal vertices.
struct DrawKey {
    const Mesh* mesh = nullptr;
    uint32_t revision = 0;
    uint32_t vertexCount = 0;
    Affine2 toPixels;
    Color color;
    float fringeWidth = 0;
    uint32_t unused = 0;
    bool operator==(const DrawKey& o) const { return std::memcmp(this, &o, sizeof(DrawKey)) == 0; }
};
static_assert(sizeof(DrawKey) == sizeof(void*) + 2 * 4 + 6 * 4 + 4 * 4 + 2 * 4, "no padding");

// A vertex's colour and how far its fringe is pushed, worked out from the mesh, the tint and the
// transform's scale; the vertex loop turns them into pixels.
struct VertexShade {
    Rgba8 color;
    float nudge; // times the fringe direction in pixels
};

// What a drawable keeps of its mesh between frames, so an unchanged part is not worked out
// again. The colours and fringe nudges of every vertex depend only on the mesh, the tint and
// the scale it is drawn at, so a creature that moves and turns keeps them (rotation and one
// scale; others are worked out each time). The pixel-space vertices are kept too, with
// keepPixels always and otherwise from the second time in a row a mesh comes the same: a mesh
// drawn again with the same transform (the cave rock while the camera holds still, a pickup
// waiting in place) is copied instead of transformed. Its owner rebuilds the mesh through
// Clear().
struct DrawnVertices {
    bool keepPixels = true;

    // The key of the last drawing, and its pixel-space vertices when they are kept (empty
    // otherwise).
    DrawKey pixelsKey;
    std::vector<RenderVertex> vertices;

    // The per-vertex colours and nudges; their key leaves the transform out.
    DrawKey shadesKey;
    float shadedScale = 0;
    float shadedThinnest = 0; // the least positive halfWidth among the vertices
    bool shadedWhole = false; // every vertex fully covered at shadedScale
    std::vector<VertexShade> shades;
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

    // The still bottom of the frame: from BeginStill on, untextured meshes whose drawables keep
    // their pixels (a DrawnVertices with keepPixels) are held back; the first other mesh, or
    // EndStill, ends it. A device with targets keeps their picture over the frame's clear
    // colour and later frames draw it as one quad while the same meshes come with the same
    // transforms and colours; other devices get them drawn first, as before. The quad fills the
    // whole output, so the picture is kept only when the meshes would fill at least keepOver
    // outputs' worth of pixels (0: always); else they are drawn each frame, as before.
    void BeginStill(Color clear, float keepOver = 1.0f);
    void EndStill() { stillOpen_ = false; }

    // Soft-edged axis rectangles in local units, each as Shapes::FillRect makes it, drawn as
    // one mesh of them would be but written straight in pixels (particles draw hundreds).
    struct SoftRect {
        Bounds2 rect;
        Color color;
    };
    void AddRects(std::span<const SoftRect> rects, const Affine2& toPixels,
                  const Color& color = Color::White());

    // Sends the batches to the device, uploading textures first where needed.
    void Submit(RenderDevice& device);

    // A flat colour over the whole output, laid over everything queued so far, folded into
    // their colours (and the frame's clear, through Folded) instead of filling the output once
    // more: blending is affine in the colour beneath, so c -> c + (overlay - c) * overlay.a
    // gives the same picture to the rounding of a byte. Not with a colour texture queued (a
    // texel's colour would be folded in twice), nor unless allowed: false, draw it instead.
    bool FoldOverlay(Color overlay);
    void AllowFolding(bool allowed) { foldAllowed_ = allowed; } // until Clear
    Color Folded(Color beneath) const;                          // under every overlay folded so far

    // FoldOverlay everywhere but the square (output pixels), which is drawn again as it was
    // beneath: the clear, the still bottom and everything queued so far, clipped to it. The
    // caller then draws the overlay's own shape there (a spotlight's hole), so the overlay
    // costs the square's pixels instead of the output's. One per frame, over an opaque clear.
    bool FoldOverlayAround(Color overlay, const PixelRect& square);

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
    void Count(size_t vertexCount, size_t indexCount, Batch& batch);
    void SubmitStill(RenderDevice& device);
    void AddStats(const RenderStats& built);        // a list built and submitted for this one
    void SubmitBeneathSquare(RenderDevice& device); // the clear and still bottom in square_

    // What FoldOverlayAround leaves unfolded: its fold's place in folds_ and the batch before
    // which the square's clear and still bottom are drawn (none: SIZE_MAX).
    size_t squareFold_ = SIZE_MAX;
    size_t squareBatch_ = 0;
    PixelRect square_;
    std::vector<Color> squareFolds_; // folds_ without the square's
    bool CanFold() const;

    // A held-back still mesh as one block of bytes: its key and its clip (zero when unclipped).
    struct StillKey {
        DrawKey key;
        PixelRect clip;
        uint32_t clipped;
        uint32_t unused;
    };
    static_assert(sizeof(StillKey) == sizeof(DrawKey) + sizeof(PixelRect) + 8, "no padding");
    struct KeptPicture; // the device's target and what it shows

    PodArray<RenderVertex> vertices_;
    PodArray<uint32_t> indices_;
    PodArray<VertexShade> shades_; // a mesh's shades when nobody keeps them
    std::vector<Batch> batches_;
    bool clipped_ = false;
    PixelRect clip_;
    RenderStats stats_;
    bool stillOpen_ = false;
    Color stillClear_;
    float stillKeepOver_ = 1.0f;
    std::vector<StillKey> still_;
    std::vector<DrawnVertices*> stillReuse_;
    std::shared_ptr<KeptPicture> kept_;
    bool foldAllowed_ = false;
    std::vector<Color> folds_; // the overlays folded, in order
    Mesh rects_;               // AddRects where the shortcut does not hold
};
