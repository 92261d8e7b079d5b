#pragma once
// A render device that accepts everything and draws nothing: the benchmarks' CPU side only.
// It keeps targets, as the game's SDL device does.

#include "engine/render/RenderDevice.hpp"

class NullRenderDevice final : public RenderDevice {
  public:
    explicit NullRenderDevice(Vec2i size = {1080, 1920}) : size_(size) {}
    Vec2i OutputSize() const override { return size_; }
    PixelRect FieldRect() const override { return {0, 0, size_.x, size_.y}; }
    void BeginFrame(Color) override {}
    void EndFrame() override {}
    TextureId CreateTexture(int, int, TextureFormat, const uint8_t*) override { return 1; }
    void UpdateTexture(TextureId, const PixelRect&, const uint8_t*, int) override {}
    void DestroyTexture(TextureId) override {}
    void SetClipRect(const PixelRect*) override {}
    void DrawTriangles(const RenderVertex*, int, const uint32_t*, int, TextureId) override {}
    TextureId CreateTarget(int, int) override { return 2; }
    bool BeginTarget(TextureId, Color) override { return true; }
    Result<PixelImage> ReadPixels() override { return MakeError("null device"); }

  private:
    Vec2i size_;
};
