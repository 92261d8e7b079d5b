#pragma once
// RenderDevice that rasterizes into memory, needing nothing of the platform: exact pixel-centre
// coverage, sub-pixel vertices and bilinear textures, so anti-aliasing fringes come out as on a
// GPU and a frame is the same on every machine. Headless runs, tests and the tools' pictures draw
// with it, and the window draws with it where the machine has no graphics device.

#include "engine/render/RenderDevice.hpp"

#include <atomic>
#include <vector>

class SoftwareRasterizer final : public RenderDevice {
  public:
    SoftwareRasterizer(int width, int height);

    Vec2i OutputSize() const override { return {width_, height_}; }
    PixelRect FieldRect() const override;
    void BeginFrame(Color clear) override;
    void EndFrame() override {}
    TextureId CreateTexture(int width, int height, TextureFormat format,
                            const uint8_t* pixels) override;
    void UpdateTexture(TextureId id, const PixelRect& rect, const uint8_t* pixels,
                       int pitch) override;
    void DestroyTexture(TextureId id) override;
    void SetClipRect(const PixelRect* clip) override;
    void DrawTriangles(const RenderVertex* vertices, int vertexCount, const uint32_t* indices,
                       int indexCount, TextureId texture) override;
    Result<PixelImage> ReadPixels() override;

    // As DrawTriangles, under the given clip (null: none) and only in rows [rowBegin, rowEnd):
    // threads may draw disjoint rows of one frame at once while no texture changes. Each pixel
    // comes out exactly as DrawTriangles makes it.
    void DrawTrianglesInRows(const PixelRect* clip, int rowBegin, int rowEnd,
                             const RenderVertex* vertices, int vertexCount, const uint32_t* indices,
                             int indexCount, TextureId texture);
    // One triangle within a rectangle of the frame (clamped to it), as DrawTriangles makes it.
    void DrawTriangleWithin(const PixelRect& within, const RenderVertex& a, const RenderVertex& b,
                            const RenderVertex& c, TextureId texture);
    // The pixels a triangle may cover, before any clip: false when it covers none (no area).
    static bool TriangleBox(Vec2 a, Vec2 b, Vec2 c, PixelRect& box);
    // Fills a rectangle of the frame (clamped to it) with clear, as BeginFrame fills all of it.
    void ClearRect(const PixelRect& rect, Color clear);
    // A clip clamped to the frame; null: all of it.
    PixelRect Clamped(const PixelRect* clip) const;
    // A new texture holding what id holds now; kNoTexture for none.
    TextureId CopyTexture(TextureId id);
    // A new output size, keeping the textures; the frame is cleared at the next BeginFrame.
    void Resize(int width, int height);
    // Width over height of the play field; 0 fills the output.
    void SetFieldAspect(float aspect) { fieldAspect_ = aspect; }
    const PixelImage& frame() const { return frame_; }
    // Pixels written since the frame began, its clear included: the fill a GPU would do.
    int64_t pixelsFilled() const { return filled_.load(std::memory_order_relaxed); }

  private:
    struct TextureData {
        int width = 0, height = 0;
        TextureFormat format = TextureFormat::Rgba8;
        std::vector<uint8_t> pixels;
        bool live = false;
    };
    const TextureData* Find(TextureId id) const;
    // Returns the pixels it covered.
    int64_t DrawTriangle(const RenderVertex& a, const RenderVertex& b, const RenderVertex& c,
                         const TextureData* texture, const PixelRect& clip);

    int width_ = 1, height_ = 1;
    float fieldAspect_ = 0;
    PixelImage frame_;
    PixelRect clip_;
    std::vector<TextureData> textures_; // id - 1 indexes
    std::atomic<int64_t> filled_{0};    // bands of one frame may add at once
};
