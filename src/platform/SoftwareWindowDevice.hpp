#pragma once
// WindowDevice without a graphics device: frames are drawn by the rasterizer the screenshots use
// (so they look exactly as those do) and copied into the window's own pixels. As a GPU driver
// does, the frame's drawing is queued and done at EndFrame; the frame shows at ShowFrame, when
// it is due, so that shown frames keep an even pace however long each took to draw. Only the
// tiles whose drawing changed since the last frame are drawn again, copied and shown (the cave
// holds still under a few moving creatures), a large change in shares on a few threads.

#include "engine/render/IncrementalRasterizer.hpp"
#include "platform/ShareWorkers.hpp"
#include "platform/WindowDevice.hpp"

#include <atomic>
#include <vector>

struct SDL_Rect;
struct SDL_Surface;
union SDL_Event;

class SoftwareWindowDevice final : public WindowDevice {
  public:
    // Fails where the window has no pixels of its own to draw into.
    // A share's worth of changed pixels: about 6 ms of drawing on one core here. A frame is
    // shown when due, not when drawn, so a smaller change is left to one thread, which costs
    // the least.
    static constexpr int64_t kPixelsPerShare = 600'000;

    // extraThreads < 0: as many as suit the machine.
    static Result<std::unique_ptr<SoftwareWindowDevice>>
    Create(SdlWindow& window, int extraThreads = -1, int64_t pixelsPerShare = kPixelsPerShare);
    ~SoftwareWindowDevice() override;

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
    SoftwareWindowDevice(SdlWindow& window, int extraThreads, int64_t pixelsPerShare);
    void Finish(); // draws what is queued
    static int WatchEvents(void* self, SDL_Event* event);

    SdlWindow& window_;
    IncrementalRasterizer raster_;
    ShareWorkers workers_;
    int64_t pixelsPerShare_;
    float fieldAspect_;
    // The window's pixels as last filled: a new surface (a resize) is filled in full.
    SDL_Surface* surface_ = nullptr;
    std::atomic<bool> exposed_{true}; // the display lost what the window showed
    std::vector<PixelRect> toShow_;   // the frame in the window's pixels, not yet shown
    std::vector<SDL_Rect> rects_;     // toShow_ as SDL takes it
    bool finished_ = false;
};
