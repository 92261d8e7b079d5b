#include "platform/SoftwareWindowDevice.hpp"

#include "engine/Log.hpp"
#include "platform/SdlWindow.hpp"

#include <SDL.h>
#include <algorithm>

namespace {
// Beyond a few bands the threads mostly repeat each other's triangle set-up.
constexpr int kMostExtraThreads = 3;
} // namespace

SoftwareWindowDevice::SoftwareWindowDevice(SdlWindow& window, int extraThreads,
                                           int64_t pixelsPerBand)
    : window_(window), raster_(window.PixelSize().x, window.PixelSize().y),
      workers_(extraThreads >= 0 ? extraThreads
                                 : ShareWorkers::ExtraThreadsHere(kMostExtraThreads)),
      pixelsPerBand_(std::max<int64_t>(pixelsPerBand, 1)), fieldAspect_(window.fieldAspect()) {}

Result<std::unique_ptr<SoftwareWindowDevice>>
SoftwareWindowDevice::Create(SdlWindow& window, int extraThreads, int64_t pixelsPerBand) {
    // The window's pixels themselves, not a texture of some GL renderer standing in for them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window.handle()))
        return MakeError(std::string("the window has no pixels to draw into: ") + SDL_GetError());
    return std::unique_ptr<SoftwareWindowDevice>(
        new SoftwareWindowDevice(window, extraThreads, pixelsPerBand));
}

void SoftwareWindowDevice::SetFieldAspect(float aspect) {
    fieldAspect_ = aspect;
}

Vec2i SoftwareWindowDevice::OutputSize() const {
    return window_.PixelSize();
}

PixelRect SoftwareWindowDevice::FieldRect() const {
    Vec2i s = OutputSize();
    return LetterboxRect(s.x, s.y, fieldAspect_);
}

void SoftwareWindowDevice::BeginFrame(Color clear) {
    draws_.clear();
    vertices_.clear();
    indices_.clear();
    clip_.reset();
    Vec2i s = OutputSize();
    if (s.x > 0 && s.y > 0 && (s.x != raster_.frame().width || s.y != raster_.frame().height))
        raster_.Resize(s.x, s.y);
    raster_.BeginFrame(clear);
}

void SoftwareWindowDevice::Flush() {
    if (draws_.empty()) return;
    const int height = raster_.frame().height;
    const int64_t pixels = int64_t(raster_.frame().width) * height;
    const int bands = int(
        std::clamp<int64_t>((pixels + pixelsPerBand_ - 1) / pixelsPerBand_, 1, workers_.shares()));
    auto drawBand = [&](int band) {
        if (band >= bands) return;
        const int top = height * band / bands, bottom = height * (band + 1) / bands;
        for (const Draw& d : draws_)
            raster_.DrawTrianglesInRows(d.clip ? &*d.clip : nullptr, top, bottom,
                                        vertices_.data() + d.firstVertex, d.vertexCount,
                                        indices_.data() + d.firstIndex, d.indexCount, d.texture);
    };
    if (bands == 1)
        drawBand(0);
    else
        workers_.Run(drawBand);
    draws_.clear();
    vertices_.clear();
    indices_.clear();
}

void SoftwareWindowDevice::EndFrame() {
    Flush();
    SDL_Surface* surface = SDL_GetWindowSurface(window_.handle());
    const PixelImage& frame = raster_.frame();
    // A frame drawn before a resize the surface already has is dropped; the next one fits.
    if (!surface || surface->w != frame.width || surface->h != frame.height) return;
    if (SDL_ConvertPixels(frame.width, frame.height, SDL_PIXELFORMAT_RGBA32, frame.rgba.data(),
                          frame.width * 4, surface->format->format, surface->pixels,
                          surface->pitch) != 0) {
        Log::Warning(std::string("cannot copy the frame into the window: ") + SDL_GetError());
        return;
    }
    finished_ = true;
}

void SoftwareWindowDevice::ShowFrame() {
    if (!finished_) return;
    finished_ = false;
    if (SDL_UpdateWindowSurface(window_.handle()) != 0)
        Log::Warning(std::string("cannot show the frame: ") + SDL_GetError());
}

// A new texture is no queued draw's (a destroyed one's slot was flushed as it went); changes
// to one wait for the drawing queued before them, which saw the texture as it was.
TextureId SoftwareWindowDevice::CreateTexture(int width, int height, TextureFormat format,
                                              const uint8_t* pixels) {
    return raster_.CreateTexture(width, height, format, pixels);
}

void SoftwareWindowDevice::UpdateTexture(TextureId id, const PixelRect& rect, const uint8_t* pixels,
                                         int pitch) {
    Flush();
    raster_.UpdateTexture(id, rect, pixels, pitch);
}

void SoftwareWindowDevice::DestroyTexture(TextureId id) {
    Flush();
    raster_.DestroyTexture(id);
}

void SoftwareWindowDevice::SetClipRect(const PixelRect* clip) {
    clip_ = clip ? std::optional<PixelRect>(*clip) : std::nullopt;
}

void SoftwareWindowDevice::DrawTriangles(const RenderVertex* vertices, int vertexCount,
                                         const uint32_t* indices, int indexCount,
                                         TextureId texture) {
    if (vertexCount <= 0) return;
    draws_.push_back({vertices_.size(), indices_.size(), vertexCount,
                      indices ? indexCount : vertexCount, texture, clip_});
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    if (indices) {
        indices_.insert(indices_.end(), indices, indices + indexCount);
    } else {
        for (int i = 0; i < vertexCount; ++i)
            indices_.push_back(uint32_t(i));
    }
}

Result<PixelImage> SoftwareWindowDevice::ReadPixels() {
    Flush();
    return raster_.ReadPixels();
}
