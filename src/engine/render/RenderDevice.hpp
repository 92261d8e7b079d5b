#pragma once
// What the engine draws through: frames, textures and indexed coloured triangles in pixels.

#include "engine/Result.hpp"
#include "engine/render/RenderTypes.hpp"

#include <memory>

enum class TextureFormat : uint8_t {
    Rgba8,  // 4 bytes a pixel
    Alpha8, // 1 byte a pixel, drawn as white with that alpha
};

using TextureId = uint32_t;
constexpr TextureId kNoTexture = 0;

class RenderDevice {
  public:
    RenderDevice() : lifetime_(std::make_shared<RenderDevice*>(this)) {}
    virtual ~RenderDevice() { *lifetime_ = nullptr; }
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Whole output in pixels (the window's drawable size, or the offscreen surface).
    virtual Vec2i OutputSize() const = 0;
    // The play field inside the output: the letterboxed area the game draws into.
    virtual PixelRect FieldRect() const = 0;

    virtual void BeginFrame(Color clear) = 0;
    // Shows the frame. Read pixels before this; after it a window's back buffer is undefined.
    virtual void EndFrame() = 0;

    // pixels may be null (contents undefined); rows are tightly packed.
    virtual TextureId CreateTexture(int width, int height, TextureFormat format,
                                    const uint8_t* pixels) = 0;
    // Replaces a rectangle of a texture; pitch in bytes of the source rows.
    virtual void UpdateTexture(TextureId id, const PixelRect& rect, const uint8_t* pixels,
                               int pitch) = 0;
    virtual void DestroyTexture(TextureId id) = 0;

    // nullptr switches clipping off.
    virtual void SetClipRect(const PixelRect* clip) = 0;
    virtual void DrawTriangles(const RenderVertex* vertices, int vertexCount,
                               const uint32_t* indices, int indexCount, TextureId texture) = 0;

    // Pictures kept on the device between frames, so what holds still is not sent again.
    // CreateTarget makes one of the given size (DestroyTexture frees it; it draws as a texture,
    // texel for texel, replacing what lies beneath). A device without them returns kNoTexture.
    virtual TextureId CreateTarget(int width, int height) {
        (void)width, (void)height;
        return kNoTexture;
    }
    // Sends the draws that follow into a target, cleared to clear first, until EndTarget.
    // False when the device has no such target.
    virtual bool BeginTarget(TextureId target, Color clear) {
        (void)target, (void)clear;
        return false;
    }
    virtual void EndTarget() {}

    // The frame drawn so far, as RGBA rows top to bottom.
    virtual Result<PixelImage> ReadPixels() = 0;

    // Lets textures release their device copy only while the device is alive.
    const std::shared_ptr<RenderDevice*>& lifetime() const { return lifetime_; }

  private:
    std::shared_ptr<RenderDevice*> lifetime_;
};
