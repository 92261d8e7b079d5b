/*
 * Draws triangles and keeps textures through an SDL_Renderer, either on a window or on a surface
 * in memory. A TextureId is a slot number plus one in two parallel lists: Keep hands ids out and
 * Find turns them back into SDL textures. Textures are stored as RGBA, so alpha-only pixels are
 * widened on upload. A frame runs from BeginFrame through the draw calls to EndFrame, while
 * BeginTarget and EndTarget enclose drawing into a texture. A non-null surface_ marks the headless
 * kind, which is flushed rather than presented.
 */
#include "platform/SdlRenderDevice.hpp"

#include "engine/Log.hpp"
#include "platform/SdlWindow.hpp"

#include <SDL.h>
#include <cstddef>

// Vertices go to SDL_RenderGeometry as they are.
static_assert(sizeof(RenderVertex) == sizeof(SDL_Vertex));
// Equal sizes alone would not notice swapped fields, so the offsets are checked as well.
// DrawTriangles casts the vertex pointer on the strength of these checks.
static_assert(offsetof(RenderVertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(RenderVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(RenderVertex, uv) == offsetof(SDL_Vertex, tex_coord));
// SDL takes indices as int, and DrawTriangles passes its uint32_t ones by a cast.
static_assert(sizeof(uint32_t) == sizeof(int));

Result<std::unique_ptr<SdlRenderDevice>> SdlRenderDevice::CreateForWindow(SdlWindow& window,
                                                                          bool vsync) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window.handle(), -1, flags);
    // Index -1 takes the first driver that supports the flags. If none does, the software renderer
    // is tried without the vsync flag, and only its failure is an error.
    if (!renderer) {
        Log::Warning(std::string("no accelerated renderer (") + SDL_GetError() +
                     "); drawing in software");
        renderer = SDL_CreateRenderer(window.handle(), -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) return MakeError(std::string("cannot create a renderer: ") + SDL_GetError());
    return std::unique_ptr<SdlRenderDevice>(
        new SdlRenderDevice(renderer, nullptr, window.fieldAspect()));
}

Result<std::unique_ptr<SdlRenderDevice>> SdlRenderDevice::CreateHeadless(int width, int height) {
    if (width <= 0 || height <= 0) return MakeError("headless surface size must be positive");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return MakeError(std::string("cannot create a surface: ") + SDL_GetError());
    // The renderer draws into the surface but does not own it, so the surface has to outlive it.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        // Copied before the clean-up, as a later SDL call may replace the message.
        std::string error = SDL_GetError();
        SDL_FreeSurface(surface);
        return MakeError("cannot create the software renderer: " + error);
    }
    return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(renderer, surface, 0.0f));
}

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface, float fieldAspect)
    : renderer_(renderer), surface_(surface), fieldAspect_(fieldAspect) {
    // Triangles without a texture blend by this mode; textures bring their own, set when they are
    // created.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Textures belong to the renderer and the renderer writes to the surface, so they go in that
// order.
SdlRenderDevice::~SdlRenderDevice() {
    for (SDL_Texture* t : textures_)
        if (t) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderDevice::SetVsync(bool on) {
    if (SDL_RenderSetVSync(renderer_, on ? 1 : 0) != 0)
        Log::Warning(std::string("cannot switch vsync ") + (on ? "on: " : "off: ") + SDL_GetError());
}

Vec2i SdlRenderDevice::OutputSize() const {
    Vec2i s;
    // On failure the size is a default Vec2i; ReadPixels refuses an empty one.
    if (SDL_GetRendererOutputSize(renderer_, &s.x, &s.y) != 0) return {};
    return s;
}

// Worked out anew on each call, so it follows a resized window.
PixelRect SdlRenderDevice::FieldRect() const {
    Vec2i s = OutputSize();
    return LetterboxRect(s.x, s.y, fieldAspect_);
}

const char* SdlRenderDevice::RendererName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
}

void SdlRenderDevice::BeginFrame(Color clear) {
    // Lifts the clip left by the previous frame, which would otherwise cut the drawing of this
    // one.
    SDL_RenderSetClipRect(renderer_, nullptr);
    Rgba8 c = ToRgba8(clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::EndFrame() {
    // SDL may hold draw calls back in a batch; without the flush the surface could lack the last
    // ones.
    if (surface_)
        SDL_RenderFlush(renderer_); // the surface is the frame; nothing to show
    else
        SDL_RenderPresent(renderer_);
}

// With three slots, ids 1 to 3 give slots 0 to 2. A larger id, kNoTexture and a destroyed texture
// all give null.
SDL_Texture* SdlRenderDevice::Find(TextureId id) const {
    return id != kNoTexture && id <= textures_.size() ? textures_[id - 1] : nullptr;
}

// Turns each alpha byte into a white pixel with that alpha, so 128 becomes 255, 255, 255, 128 and
// the vertex colour alone decides the tint. pitch is the source's bytes per row; the result has
// rows of width * 4 without gaps. It lies in scratch_ and lasts until the next call.
const uint8_t* SdlRenderDevice::ToRgba(const uint8_t* alpha, int width, int height, int pitch) {
    scratch_.resize(static_cast<size_t>(width) * height * 4);
    uint8_t* out = scratch_.data();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = alpha + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x, out += 4)
            out[0] = out[1] = out[2] = 255, out[3] = row[x];
    }
    return scratch_.data();
}

TextureId SdlRenderDevice::CreateTexture(int width, int height, TextureFormat format,
                                         const uint8_t* pixels) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       width, height);
    if (!t) {
        Log::Warning(std::string("cannot create a texture: ") + SDL_GetError());
        return kNoTexture;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    TextureId id = Keep(t, format);
    // Bytes per pixel of the caller's data, not of the texture, which is RGBA in both cases. The
    // rows are taken to follow each other without gaps.
    int bpp = format == TextureFormat::Rgba8 ? 4 : 1;
    if (pixels) UpdateTexture(id, {0, 0, width, height}, pixels, width * bpp);
    return id;
}

TextureId SdlRenderDevice::Keep(SDL_Texture* texture, TextureFormat format) {
    size_t slot = 0;
    // Takes the first free slot: if ids 1 to 3 exist and 2 is destroyed, the next texture gets id
    // 2. Both lists grow together, so an index good for one is good for the other.
    while (slot < textures_.size() && textures_[slot])
        ++slot;
    if (slot == textures_.size()) textures_.push_back(nullptr), formats_.push_back(format);
    textures_[slot] = texture;
    formats_[slot] = format;
    return static_cast<TextureId>(slot + 1);
}

TextureId SdlRenderDevice::CreateTarget(int width, int height) {
    if (!SDL_RenderTargetSupported(renderer_)) return kNoTexture;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                       width, height);
    if (!t) {
        Log::Warning(std::string("cannot create a target: ") + SDL_GetError());
        return kNoTexture;
    }
    // Drawn texel for texel over the whole output: copied, neither blended nor filtered.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    // A target shares the id space of ordinary textures, so it is drawn and destroyed the same
    // way.
    return Keep(t, TextureFormat::Rgba8);
}

bool SdlRenderDevice::BeginTarget(TextureId target, Color clear) {
    SDL_Texture* t = Find(target);
    // On false nothing was cleared and the render target has not been switched to this texture.
    if (!t || SDL_SetRenderTarget(renderer_, t) != 0) return false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    Rgba8 c = ToRgba8(clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    return true;
}

void SdlRenderDevice::EndTarget() {
    SDL_SetRenderTarget(renderer_, nullptr);
    // A clip set before BeginTarget does not come back; the caller sets it again if it is still
    // needed.
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderDevice::UpdateTexture(TextureId id, const PixelRect& rect, const uint8_t* pixels,
                                    int pitch) {
    SDL_Texture* t = Find(id);
    // pixels points to the first pixel of rect, not of the whole texture.
    if (!t || !pixels || rect.w <= 0 || rect.h <= 0) return;
    SDL_Rect r{rect.x, rect.y, rect.w, rect.h};
    if (formats_[id - 1] == TextureFormat::Alpha8) {
        pixels = ToRgba(pixels, rect.w, rect.h, pitch);
        // The widened copy has rows of its own: a 10 pixel wide update has a pitch of 40, whatever
        // the source's was.
        pitch = rect.w * 4;
    }
    if (SDL_UpdateTexture(t, &r, pixels, pitch) != 0)
        Log::Warning(std::string("cannot update a texture: ") + SDL_GetError());
}

void SdlRenderDevice::DestroyTexture(TextureId id) {
    if (SDL_Texture* t = Find(id)) {
        SDL_DestroyTexture(t);
        // Frees the slot for Keep, so the id may soon name another texture and must not be used
        // again.
        textures_[id - 1] = nullptr;
    }
}

void SdlRenderDevice::SetClipRect(const PixelRect* clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderDevice::DrawTriangles(const RenderVertex* vertices, int vertexCount,
                                    const uint32_t* indices, int indexCount, TextureId texture) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    // An unknown texture becomes null, and the triangles are then drawn in their vertex colours
    // alone. Each three indices make one triangle.
    SDL_RenderGeometry(renderer_, Find(texture), reinterpret_cast<const SDL_Vertex*>(vertices),
                       vertexCount, reinterpret_cast<const int*>(indices), indexCount);
}

Result<PixelImage> SdlRenderDevice::ReadPixels() {
    Vec2i size = OutputSize();
    if (size.x <= 0 || size.y <= 0) return MakeError("nothing to read: the output is empty");
    PixelImage image;
    image.width = size.x;
    image.height = size.y;
    image.rgba.resize(static_cast<size_t>(size.x) * size.y * 4);
    // SDL converts from the output's own format to RGBA here. Rows have no gaps: 640 by 480 pixels
    // give a pitch of 2560 bytes and 1228800 bytes in all. On a window this belongs before
    // EndFrame, because the back buffer's content is undefined once it is presented.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             size.x * 4) != 0)
        return MakeError(std::string("cannot read the frame: ") + SDL_GetError());
    return image;
}
