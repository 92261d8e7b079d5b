#pragma once
// A device that draws as the game's GL path does, targets included, and counts the pixels every
// draw fills: the output's (its clear included) and the kept pictures' (their clears included).
// The rasterizer draws both, so the frame can also be read and compared.

#include "engine/render/SoftwareRasterizer.hpp"

#include <map>
#include <memory>

class FillCountingDevice final : public RenderDevice {
  public:
    FillCountingDevice(int width, int height, bool targets = true)
        : out_(width, height), targets_(targets) {}

    // Pixels filled since BeginFrame, in the output and in the targets drawn this frame.
    int64_t pixelsFilled() const { return out_.pixelsFilled() + targetPixels_; }
    int64_t outputPixels() const { return int64_t(out_.OutputSize().x) * out_.OutputSize().y; }
    int targetRedraws() const { return redraws_; } // this frame

    Vec2i OutputSize() const override { return out_.OutputSize(); }
    PixelRect FieldRect() const override { return out_.FieldRect(); }
    void BeginFrame(Color clear) override {
        targetPixels_ = 0;
        redraws_ = 0;
        out_.BeginFrame(clear);
    }
    void EndFrame() override {}
    TextureId CreateTexture(int width, int height, TextureFormat format,
                            const uint8_t* pixels) override {
        return out_.CreateTexture(width, height, format, pixels);
    }
    void UpdateTexture(TextureId id, const PixelRect& rect, const uint8_t* pixels,
                       int pitch) override {
        out_.UpdateTexture(id, rect, pixels, pitch);
    }
    void DestroyTexture(TextureId id) override {
        pictures_.erase(id);
        out_.DestroyTexture(id);
    }
    void SetClipRect(const PixelRect* clip) override { Current().SetClipRect(clip); }
    void DrawTriangles(const RenderVertex* vertices, int vertexCount, const uint32_t* indices,
                       int indexCount, TextureId texture) override {
        Current().DrawTriangles(vertices, vertexCount, indices, indexCount, texture);
    }
    // A target is a texture of the output's rasterizer, drawn by a rasterizer of its own.
    TextureId CreateTarget(int width, int height) override {
        if (!targets_) return kNoTexture;
        TextureId id = out_.CreateTexture(width, height, TextureFormat::Rgba8, nullptr);
        if (id != kNoTexture) pictures_[id] = std::make_unique<SoftwareRasterizer>(width, height);
        return id;
    }
    bool BeginTarget(TextureId target, Color clear) override {
        auto it = pictures_.find(target);
        if (it == pictures_.end()) return false;
        drawing_ = target;
        it->second->BeginFrame(clear);
        ++redraws_;
        return true;
    }
    void EndTarget() override {
        auto it = pictures_.find(drawing_);
        drawing_ = kNoTexture;
        if (it == pictures_.end()) return;
        const SoftwareRasterizer& picture = *it->second;
        targetPixels_ += picture.pixelsFilled();
        const PixelImage& p = picture.frame();
        out_.UpdateTexture(it->first, {0, 0, p.width, p.height}, p.rgba.data(), p.width * 4);
    }
    Result<PixelImage> ReadPixels() override { return out_.ReadPixels(); }

  private:
    SoftwareRasterizer& Current() {
        auto it = pictures_.find(drawing_);
        return it != pictures_.end() ? *it->second : out_;
    }

    SoftwareRasterizer out_;
    bool targets_;
    std::map<TextureId, std::unique_ptr<SoftwareRasterizer>> pictures_;
    TextureId drawing_ = kNoTexture;
    int64_t targetPixels_ = 0;
    int redraws_ = 0;
};
