#pragma once
// A device that forwards to another but keeps no targets, so a draw list sends it everything
// every frame: the picture to compare a kept one with.

#include "engine/render/RenderDevice.hpp"

class NoTargetsDevice final : public RenderDevice {
  public:
    explicit NoTargetsDevice(RenderDevice& d) : d_(d) {}
    Vec2i OutputSize() const override { return d_.OutputSize(); }
    PixelRect FieldRect() const override { return d_.FieldRect(); }
    void BeginFrame(Color c) override { d_.BeginFrame(c); }
    void EndFrame() override { d_.EndFrame(); }
    TextureId CreateTexture(int w, int h, TextureFormat f, const uint8_t* p) override {
        return d_.CreateTexture(w, h, f, p);
    }
    void UpdateTexture(TextureId id, const PixelRect& r, const uint8_t* p, int pitch) override {
        d_.UpdateTexture(id, r, p, pitch);
    }
    void DestroyTexture(TextureId id) override { d_.DestroyTexture(id); }
    void SetClipRect(const PixelRect* clip) override { d_.SetClipRect(clip); }
    void DrawTriangles(const RenderVertex* v, int vc, const uint32_t* i, int ic,
                       TextureId t) override {
        d_.DrawTriangles(v, vc, i, ic, t);
    }
    Result<PixelImage> ReadPixels() override { return d_.ReadPixels(); }

  private:
    RenderDevice& d_;
};
