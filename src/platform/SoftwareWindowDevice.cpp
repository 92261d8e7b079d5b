/*
 * Queues each frame's drawing in the rasterizer, draws it in shares at EndFrame, copies the
 * changed rectangles into the window surface and puts them on screen at ShowFrame. Three pieces of
 * state link these steps. The surface last filled decides between a full and a partial copy, the
 * list of waiting rectangles grows at EndFrame and empties at ShowFrame, and an atomic flag set by
 * an SDL event watch turns the next show into a full one.
 */
#include "platform/SoftwareWindowDevice.hpp"

#include "engine/Log.hpp"
#include "platform/SdlWindow.hpp"

#include <SDL.h>
#include <algorithm>

namespace {
// Beyond a few shares the threads mostly repeat each other's triangle set-up.
constexpr int kMostExtraThreads = 3;
} // namespace

// Zero extraThreads is kept as given and leaves all shares to the caller's thread; only a negative
// count asks the machine. pixelsPerShare is raised to at least 1.
SoftwareWindowDevice::SoftwareWindowDevice(SdlWindow& window, int extraThreads,
                                           int64_t pixelsPerShare)
    : window_(window), raster_(window.PixelSize().x, window.PixelSize().y),
      workers_(extraThreads >= 0 ? extraThreads
                                 : ShareWorkers::ExtraThreadsHere(kMostExtraThreads)),
      pixelsPerShare_(std::max<int64_t>(pixelsPerShare, 1)), fieldAspect_(window.fieldAspect()) {
    // SDL keeps the raw pointer, so the destructor must remove the watch with the same function
    // and pointer before the object goes.
    SDL_AddEventWatch(&SoftwareWindowDevice::WatchEvents, this);
}

SoftwareWindowDevice::~SoftwareWindowDevice() {
    SDL_DelEventWatch(&SoftwareWindowDevice::WatchEvents, this);
}

Result<std::unique_ptr<SoftwareWindowDevice>>
SoftwareWindowDevice::Create(SdlWindow& window, int extraThreads, int64_t pixelsPerShare) {
    // The window's pixels themselves, not a texture of some GL renderer standing in for them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Asking for the surface here turns a missing one into an error before any device exists. The
    // hint has to be set first, as SDL reads it when it sets up the surface.
    if (!SDL_GetWindowSurface(window.handle()))
        return MakeError(std::string("the window has no pixels to draw into: ") + SDL_GetError());
    return std::unique_ptr<SoftwareWindowDevice>(
        new SoftwareWindowDevice(window, extraThreads, pixelsPerShare));
}

// Only changed parts are shown, so whatever made the display forget the window shows it all.
int SoftwareWindowDevice::WatchEvents(void* self, SDL_Event* event) {
    auto* device = static_cast<SoftwareWindowDevice*>(self);
    // SDL may call a watch on whichever thread adds the event, so this writes nothing but the
    // atomic flag. Events of other windows are passed over.
    if (event->type == SDL_WINDOWEVENT &&
        event->window.windowID == SDL_GetWindowID(device->window_.handle()))
        switch (event->window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            device->exposed_ = true;
            break;
        default:
            break;
        }
    return 1;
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
    Vec2i s = OutputSize();
    // A window without area keeps the raster's last size. Resizing comes before BeginFrame so that
    // the new frame is queued at the size it will be copied at.
    if (s.x > 0 && s.y > 0 && !(s == raster_.OutputSize())) raster_.Resize(s.x, s.y);
    raster_.BeginFrame(clear);
}

void SoftwareWindowDevice::Finish() {
    // Run calls every share it has, so surplus ones return at once: with 4 shares kept and 2 asked
    // for, shares 2 and 3 do nothing. Run returns only when all are done, which keeps the captured
    // references valid.
    raster_.Finish(workers_.shares(), pixelsPerShare_,
                   [this](int shares, const std::function<void(int)>& job) {
                       workers_.Run([&](int share) {
                           if (share < shares) job(share);
                       });
                   });
}

void SoftwareWindowDevice::EndFrame() {
    Finish();
    // Fetched anew each frame, because SDL replaces the surface after a resize and the old pointer
    // is then invalid; surface_ is only compared, never followed.
    SDL_Surface* surface = SDL_GetWindowSurface(window_.handle());
    const PixelImage& frame = raster_.frame();
    // A frame drawn before a resize the surface already has is dropped; the next one fits.
    if (!surface || surface->w != frame.width || surface->h != frame.height) {
        surface_ = nullptr;
        return;
    }
    const PixelRect whole{0, 0, frame.width, frame.height};
    const bool fresh = surface != surface_;
    // Rectangles noted for the old surface may lie outside the new one, and the whole frame covers
    // them anyway.
    if (fresh) toShow_.clear();
    std::vector<PixelRect> all;
    const std::vector<PixelRect>& changed = fresh ? (all = {whole}) : raster_.changed();
    const int bytes = surface->format->BytesPerPixel;
    // The two sides have their own row lengths. For a rectangle at (10, 2) in a frame 100 wide,
    // the source starts at (2 * 100 + 10) * 4 = 840 bytes; with a surface pitch of 416 and 4 bytes
    // a pixel, the target starts at 2 * 416 + 40 = 872.
    for (const PixelRect& r : changed)
        if (SDL_ConvertPixels(
                r.w, r.h, SDL_PIXELFORMAT_RGBA32,
                frame.rgba.data() + (size_t(r.y) * size_t(frame.width) + size_t(r.x)) * 4,
                frame.width * 4, surface->format->format,
                static_cast<uint8_t*>(surface->pixels) + size_t(r.y) * size_t(surface->pitch) +
                    size_t(r.x) * size_t(bytes),
                surface->pitch) != 0) {
            Log::Warning(std::string("cannot copy the frame into the window: ") + SDL_GetError());
            surface_ = nullptr; // filled in full next time
            return;
        }
    surface_ = surface;
    // Parts of a frame dropped before showing still wait to be shown.
    toShow_.insert(toShow_.end(), changed.begin(), changed.end());
    // Reached only after a complete copy, so a dropped frame does not by itself cause a show.
    finished_ = true;
}

void SoftwareWindowDevice::ShowFrame() {
    if (!finished_) return;
    finished_ = false;
    int failed = 0;
    // Reading and clearing in one step means an exposure arriving during the update sets the flag
    // again for the next frame. It starts true, so the first show is a full one.
    if (exposed_.exchange(false)) {
        failed = SDL_UpdateWindowSurface(window_.handle());
    } else if (!toShow_.empty()) {
        rects_.clear();
        for (const PixelRect& r : toShow_)
            rects_.push_back({r.x, r.y, r.w, r.h});
        failed = SDL_UpdateWindowSurfaceRects(window_.handle(), rects_.data(), int(rects_.size()));
    }
    toShow_.clear();
    if (failed != 0) Log::Warning(std::string("cannot show the frame: ") + SDL_GetError());
}

// A texture changed while queued draws still use it keeps its old picture for them.
TextureId SoftwareWindowDevice::CreateTexture(int width, int height, TextureFormat format,
                                              const uint8_t* pixels) {
    return raster_.CreateTexture(width, height, format, pixels);
}

void SoftwareWindowDevice::UpdateTexture(TextureId id, const PixelRect& rect, const uint8_t* pixels,
                                         int pitch) {
    raster_.UpdateTexture(id, rect, pixels, pitch);
}

void SoftwareWindowDevice::DestroyTexture(TextureId id) {
    raster_.DestroyTexture(id);
}

void SoftwareWindowDevice::SetClipRect(const PixelRect* clip) {
    raster_.SetClipRect(clip);
}

void SoftwareWindowDevice::DrawTriangles(const RenderVertex* vertices, int vertexCount,
                                         const uint32_t* indices, int indexCount,
                                         TextureId texture) {
    raster_.DrawTriangles(vertices, vertexCount, indices, indexCount, texture);
}

Result<PixelImage> SoftwareWindowDevice::ReadPixels() {
    // Draws the queue first, so the picture holds the calls made so far even before EndFrame.
    Finish();
    return raster_.ReadPixels();
}
