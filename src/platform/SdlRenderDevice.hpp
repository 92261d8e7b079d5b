#pragma once
// RenderDevice on SDL_Renderer: a window's accelerated renderer, or the software renderer
// drawing into an offscreen surface for headless runs and tests.

#include "platform/WindowDevice.hpp"

#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
class SdlWindow;

class SdlRenderDevice final : public WindowDevice {
  public:
    // The window must outlive the device. The field keeps the window's opening aspect.
    static Result<std::unique_ptr<SdlRenderDevice>> CreateForWindow(SdlWindow& window,
                                                                    bool vsync = true);
    // Needs no video driver at all.
    static Result<std::unique_ptr<SdlRenderDevice>> CreateHeadless(int width, int height);
    ~SdlRenderDevice() override;
    void SetVsync(bool on) override;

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
    TextureId CreateTarget(int width, int height) override;
    bool BeginTarget(TextureId target, Color clear) override;
    void EndTarget() override;
    Result<PixelImage> ReadPixels() override;

    void SetFieldAspect(float aspect) override { fieldAspect_ = aspect; }
    const char* RendererName() const;
    bool headless() const { return surface_ != nullptr; }

  private:
    SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface, float fieldAspect);
    SDL_Texture* Find(TextureId id) const;
    TextureId Keep(SDL_Texture* texture, TextureFormat format);
    const uint8_t* ToRgba(const uint8_t* alpha, int width, int height, int pitch);

    SDL_Renderer* renderer_;
    SDL_Surface* surface_; // headless target, else null
    float fieldAspect_;
    std::vector<SDL_Texture*> textures_; // id - 1 indexes; null marks a free id
    std::vector<TextureFormat> formats_;
    std::vector<uint8_t> scratch_;
};
