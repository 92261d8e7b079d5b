#pragma once
// A CPU-side image that the draw path uploads to the device on first use and after each change.

#include "engine/render/RenderDevice.hpp"

#include <memory>
#include <vector>

class Texture {
  public:
    Texture(int width, int height, TextureFormat format);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int BytesPerPixel() const { return format_ == TextureFormat::Rgba8 ? 4 : 1; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Call after writing pixels() so the next draw uploads them.
    void MarkChanged() { ++version_; }

    // The device copy, created or refreshed as needed.
    TextureId Bind(RenderDevice& device) const;

  private:
    void Release() const;

    int width_, height_;
    TextureFormat format_;
    std::vector<uint8_t> pixels_;
    uint32_t version_ = 1;
    mutable std::shared_ptr<RenderDevice*> device_;
    mutable TextureId id_ = kNoTexture;
    mutable uint32_t uploadedVersion_ = 0;
};
