#pragma once
// WindowDevice without a graphics device: frames are drawn by the rasterizer the screenshots use
// (so they look exactly as those do) and copied into the window's own pixels. As a GPU driver
// does, the frame's drawing is queued and done at EndFrame; the frame shows at ShowFrame, when
// it is due, so that shown frames keep an even pace however long each took to draw. The frame is
// drawn in bands of rows on a few threads, each band exactly as one thread would draw it.

#include "engine/render/SoftwareRasterizer.hpp"
#include "platform/ShareWorkers.hpp"
#include "platform/WindowDevice.hpp"

#include <optional>
#include <vector>

class SoftwareWindowDevice final : public WindowDevice {
  public:
    // Fails where the window has no pixels of its own to draw into.
    // A band's worth of pixels: about 6 ms of drawing on one core here. A frame is shown when
    // due, not when drawn, so a smaller frame is left to one thread, which costs the least.
    static constexpr int64_t kPixelsPerBand = 600'000;

    // extraThreads < 0: as many as suit the machine.
    static Result<std::unique_ptr<SoftwareWindowDevice>>
    Create(SdlWindow& window, int extraThreads = -1, int64_t pixelsPerBand = kPixelsPerBand);

    void SetVsync(bool) override {} // nothing to wait for: the frame pacer keeps time
    void SetFieldAspect(float aspect) override;
    void ShowFrame() override;

    Vec2i OutputSize() const override;
    PixelRect FieldRect() const override;
    void BeginFrame(Color clear) override;
    void EndFrame() override;
    TextureId CreateTexture(int width, int height, TextureFormat format,
                            const uint8_t* pixels) override;
    void UpdateTexture(TextureId id, const PixelRect& rect, const uint8_t* pixels,
                       int pitch) override;
    void DestroyTexture(TextureId id) override;
    void SetClipRect(const PixelRect* clip) override;
    void DrawTriangles(const RenderVertex* vertices, int vertexCount, const uint32_t* indices,
                       int indexCount, TextureId texture) override;
    Result<PixelImage> ReadPixels() override;

  private:
    struct Draw {
        size_t firstVertex, firstIndex;
        int vertexCount, indexCount;
        TextureId texture;
        std::optional<PixelRect> clip;
    };
    SoftwareWindowDevice(SdlWindow& window, int extraThreads, int64_t pixelsPerBand);
    void Flush(); // draws what is queued

    SdlWindow& window_;
    SoftwareRasterizer raster_;
    ShareWorkers workers_;
    int64_t pixelsPerBand_;
    float fieldAspect_;
    std::vector<RenderVertex> vertices_;
    std::vector<uint32_t> indices_; // per draw, from its first vertex
    std::vector<Draw> draws_;
    std::optional<PixelRect> clip_;
    bool finished_ = false; // a frame is in the window's pixels, not yet shown
};
