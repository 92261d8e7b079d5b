/*
 * Copies every draw call, with the texture and clip in force at that moment, into a public list,
 * and counts texture calls without keeping their pixels. BeginFrame empties the list but leaves
 * the counters running, so the draws belong to the latest frame and the counts to the device's
 * whole life.
 */
#pragma once
// A RenderDevice that records what it is asked to draw, for tests of the draw path.

#include "engine/render/RenderDevice.hpp"

#include <vector>

class RecordingDevice : public RenderDevice {
  public:
    struct Call {
        std::vector<RenderVertex> vertices;
        std::vector<uint32_t> indices;
        TextureId texture;
        bool clipped;
        PixelRect clip;
    };
    std::vector<Call> calls;
    int texturesCreated = 0, textureUpdates = 0, texturesDestroyed = 0;
    Vec2i size{270, 480};

    Vec2i OutputSize() const override { return size; }
    PixelRect FieldRect() const override { return {0, 0, size.x, size.y}; }
    void BeginFrame(Color) override { calls.clear(); }
    void EndFrame() override {}
    TextureId CreateTexture(int, int, TextureFormat, const uint8_t*) override {
        return static_cast<TextureId>(++texturesCreated);
    }
    void UpdateTexture(TextureId, const PixelRect&, const uint8_t*, int) override {
        ++textureUpdates;
    }
    void DestroyTexture(TextureId) override { ++texturesDestroyed; }
    void SetClipRect(const PixelRect* clip) override {
        clipped_ = clip != nullptr;
        // A null clip leaves the old rectangle in place, so a Call's clip means something only
        // when its clipped is true.
        if (clip) clip_ = *clip;
    }
    void DrawTriangles(const RenderVertex* v, int vc, const uint32_t* i, int ic,
                       TextureId texture) override {
        calls.push_back({{v, v + vc}, {i, i + ic}, texture, clipped_, clip_});
    }
    Result<PixelImage> ReadPixels() override { return MakeError("not a real device"); }

  private:
    bool clipped_ = false;
    PixelRect clip_;
};
