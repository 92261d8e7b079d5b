#pragma once
// RenderDevice that keeps its last frame and draws again only where the drawing changed. The
// frame's draws are queued; at EndFrame each tile of the output gets a hash of the clear colour
// and of every triangle that may touch it, in order (its corners, its texture's contents, its
// clip), and only the tiles whose hash differs from last frame's are cleared and drawn again,
// triangle by triangle as the in-memory rasterizer draws them. A pixel depends only on what
// touches it, so every frame comes out exactly as a full redraw would. A game frame moves a few
// creatures over a cave that holds still: most tiles keep their pixels.

#include "engine/render/SoftwareRasterizer.hpp"

#include <cstdint>
#include <functional>
#include <vector>

class IncrementalRasterizer final : public RenderDevice {
  public:
    static constexpr int kTileSize = 32; // pixels on a side

    // Runs job(share) once for every share in [0, shares), perhaps on several threads at once.
    using RunShares = std::function<void(int shares, const std::function<void(int share)>& job)>;

    IncrementalRasterizer(int width, int height);

    Vec2i OutputSize() const override { return raster_.OutputSize(); }
    PixelRect FieldRect() const override { return raster_.FieldRect(); }
    void BeginFrame(Color clear) override;
    void EndFrame() override { Finish(); }
    TextureId CreateTexture(int width, int height, TextureFormat format,
                            const uint8_t* pixels) override;
    void UpdateTexture(TextureId id, const PixelRect& rect, const uint8_t* pixels,
                       int pitch) override;
    void DestroyTexture(TextureId id) override;
    void SetClipRect(const PixelRect* clip) override;
    void DrawTriangles(const RenderVertex* vertices, int vertexCount, const uint32_t* indices,
                       int indexCount, TextureId texture) override;
    Result<PixelImage> ReadPixels() override;

    // Draws what is queued. The changed tiles may be split into up to `shares` parts of at least
    // pixelsPerShare pixels each, drawn through run; without run, all on this thread. Drawing
    // queued after a Finish in the same frame (a picture read half-way) is drawn in full.
    void Finish(int shares = 1, int64_t pixelsPerShare = 0, const RunShares& run = {});
    // What this frame has drawn again so far, in rectangles of whole tiles clamped to the output.
    const std::vector<PixelRect>& changed() const { return changed_; }
    int64_t changedPixels() const;

    // A new output size: the next frame is drawn in full.
    void Resize(int width, int height);
    void SetFieldAspect(float aspect) { raster_.SetFieldAspect(aspect); }
    // Forgets the last frame: the next one begun is drawn in full.
    void Forget() { forget_ = true; }
    const PixelImage& frame() const { return raster_.frame(); }

  private:
    struct Draw {
        size_t firstVertex, firstIndex;
        int vertexCount, indexCount;
        TextureId texture; // the rasterizer's: a copy when the texture changed since
        TextureId asked;   // the caller's id
        uint64_t contents; // what the texture held when asked; 0: no texture
        PixelRect within;  // the clip, clamped to the output
    };
    struct Triangle {
        uint32_t draw, firstIndex;
        PixelRect box; // within the draw's clip
    };
    struct TextureState {
        uint64_t contents = 0;      // a new number at each change
        uint64_t queuedInFrame = 0; // a draw of this frame uses it
    };
    struct Run {
        int row, firstTile, endTile; // changed tiles [firstTile, endTile) of a row
    };

    TextureState& State(TextureId id);
    void KeepForQueuedDraws(TextureId id); // before the texture changes under them
    void Bin();                            // the queued triangles into rows, hashing the tiles
    void DrawRun(const Run& run);
    void DrawQueuedInFull();
    void CollectChanged();

    SoftwareRasterizer raster_;
    int tilesX_ = 0, tilesY_ = 0;
    uint64_t frameNumber_ = 0;
    uint64_t nextContents_ = 1;
    Color clear_;
    PixelRect clip_;
    bool kept_ = false; // lastHashes_ tell what frame() shows
    bool forget_ = false;
    bool finished_ = false; // this frame's first Finish is done
    std::vector<RenderVertex> vertices_;
    std::vector<uint32_t> indices_; // per draw, from its first vertex
    std::vector<Draw> draws_;
    std::vector<TextureState> textures_; // id - 1 indexes
    std::vector<TextureId> copies_;      // kept for this frame's draws, freed when drawn
    std::vector<Triangle> triangles_;
    std::vector<std::vector<uint32_t>> rows_; // per row of tiles, the triangles touching it
    std::vector<uint64_t> hashes_, lastHashes_;
    std::vector<uint8_t> redrawn_; // per tile, this frame
    std::vector<Run> runs_;
    std::vector<PixelRect> changed_;
};
