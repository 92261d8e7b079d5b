/*
 * Draws triangles on the processor into an RGBA image in memory, so frames can be made without a
 * window or graphics card. BeginFrame fills the image and drops the old clip, then DrawTriangles
 * blends over it in call order, with no depth test. DrawTriangle finds the covered run of each
 * pixel row with whole-number edge equations, and turns to floats for colours and texture lookups.
 * Textures live in a slot table that ids point into. ReadPixels and SavePng give the image as it
 * stands at the moment of the call.
 */
#include "platform/HeadlessRenderDevice.hpp"

#include "platform/PngWriter.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSubBits = 8; // vertex positions snap to 1/256 pixel
constexpr int64_t kSub = 1 << kSubBits;

struct FixedPoint {
    int64_t x, y;
};

// Far-off (or NaN) positions are pinned so the fixed-point maths cannot overflow.
constexpr float kLimit = 1e6f; // pixels

// Rounds to the nearest sub-pixel, halves away from zero: 10.5 becomes 2688. A NaN fails v == v
// and becomes 0. With the limit, coordinates stay within 256 million, so the products in Edge stay
// below 10 to the 18th and fit an int64_t.
FixedPoint ToFixed(Vec2 p) {
    auto fix = [](float v) {
        v = v == v ? std::clamp(v, -kLimit, kLimit) * kSub : 0.0f;
        return static_cast<int64_t>(v + (v >= 0 ? 0.5f : -0.5f));
    };
    return {fix(p.x), fix(p.y)};
}

// Twice the signed area of (a, b, p), in sub-pixel units squared.
int64_t Edge(FixedPoint a, FixedPoint b, FixedPoint p) {
    // Positive when p lies to the right of the way from a to b as seen on screen, y down. For
    // (0,0), (1,0) and (0,1) in pixels it gives 65536, so that number stands for one square pixel.
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Top-left rule: pixels exactly on an edge belong to one of the two triangles sharing it, so
// translucent neighbours never blend a seam twice. Triangles here are made clockwise on screen.
bool IsTopLeft(FixedPoint a, FixedPoint b) {
    // On a clockwise triangle an edge that runs level to the right is a top edge, and one that
    // climbs is a left edge.
    return (a.y == b.y && b.x > a.x) || b.y < a.y;
}

struct Rgba {
    float r, g, b, a;
};

Rgba Sample(const uint8_t* px, int w, int h, TextureFormat format, float u, float v) {
    // Bilinear, clamped to the edge, texel centres at half coordinates.
    float fx = u * w - 0.5f, fy = v * h - 0.5f;
    // floor, not a plain cast, because fx falls to -0.5 at the left edge and must give texel -1,
    // which the clamp then brings back to 0. With w = 2 and u = 0.5, fx is 0.5 and the two texels
    // mix evenly.
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1), y = std::clamp(y, 0, h - 1);
        if (format == TextureFormat::Alpha8)
            return Rgba{255, 255, 255, static_cast<float>(px[y * w + x])};
        const uint8_t* p = px + (static_cast<size_t>(y) * w + x) * 4;
        return Rgba{float(p[0]), float(p[1]), float(p[2]), float(p[3])};
    };
    Rgba s00 = at(x0, y0), s10 = at(x0 + 1, y0), s01 = at(x0, y0 + 1), s11 = at(x0 + 1, y0 + 1);
    auto mix = [&](float a, float b, float c, float d) {
        // Mixes along x in the upper and the lower texel row, then between the two results along
        // y.
        return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
    };
    return {mix(s00.r, s10.r, s01.r, s11.r), mix(s00.g, s10.g, s01.g, s11.g),
            mix(s00.b, s10.b, s01.b, s11.b), mix(s00.a, s10.a, s01.a, s11.a)};
}

// src over dst with straight alpha (SDL_BLENDMODE_BLEND); colour channels 0..255.
inline void Blend(uint8_t* dst, float r, float g, float b, float a) {
    if (a <= 0) return;
    // The half added below rounds, since the cast cuts off. Red 200 with alpha 128 over red 100
    // gives 100.4 + 49.8, stored as 150; alpha 255 replaces what was there.
    float k = a * (1.0f / 255.0f), inv = 1.0f - k;
    dst[0] = static_cast<uint8_t>(r * k + dst[0] * inv + 0.5f);
    dst[1] = static_cast<uint8_t>(g * k + dst[1] * inv + 0.5f);
    dst[2] = static_cast<uint8_t>(b * k + dst[2] * inv + 0.5f);
    dst[3] = static_cast<uint8_t>(a + dst[3] * inv + 0.5f);
}

} // namespace

HeadlessRenderDevice::HeadlessRenderDevice(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), clip_{0, 0, width_, height_} {
    frame_.width = width_;
    frame_.height = height_;
    frame_.rgba.assign(static_cast<size_t>(width_) * height_ * 4, 0);
}

PixelRect HeadlessRenderDevice::FieldRect() const {
    return LetterboxRect(width_, height_, fieldAspect_);
}

void HeadlessRenderDevice::BeginFrame(Color clear) {
    // A clip left from the last frame must not limit this one; the fill itself ignores the clip.
    clip_ = {0, 0, width_, height_};
    Rgba8 c = ToRgba8(clear);
    uint8_t* p = frame_.rgba.data();
    for (size_t i = 0, n = frame_.rgba.size() / 4; i < n; ++i, p += 4)
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

const HeadlessRenderDevice::TextureData* HeadlessRenderDevice::Find(TextureId id) const {
    // Ids are one above the slot index. An unknown or destroyed id gives null, and the triangle is
    // then drawn in its vertex colours alone.
    if (id == kNoTexture || id > textures_.size() || !textures_[id - 1].live) return nullptr;
    return &textures_[id - 1];
}

TextureId HeadlessRenderDevice::CreateTexture(int width, int height, TextureFormat format,
                                              const uint8_t* pixels) {
    if (width <= 0 || height <= 0) return kNoTexture;
    size_t slot = 0;
    // The first free slot is used again before the table grows, so the id of a destroyed texture
    // can come back for a new one and callers must forget it.
    while (slot < textures_.size() && textures_[slot].live)
        ++slot;
    if (slot == textures_.size()) textures_.emplace_back();
    TextureData& t = textures_[slot];
    int bpp = format == TextureFormat::Rgba8 ? 4 : 1;
    t = {width, height, format, std::vector<uint8_t>(static_cast<size_t>(width) * height * bpp),
         true};
    TextureId id = static_cast<TextureId>(slot + 1);
    // Without pixels the texture stays zero-filled until it is updated.
    if (pixels) UpdateTexture(id, {0, 0, width, height}, pixels, width * bpp);
    return id;
}

void HeadlessRenderDevice::UpdateTexture(TextureId id, const PixelRect& rect, const uint8_t* pixels,
                                         int pitch) {
    if (id == kNoTexture || id > textures_.size() || !textures_[id - 1].live || !pixels) return;
    TextureData& t = textures_[id - 1];
    int bpp = t.format == TextureFormat::Rgba8 ? 4 : 1;
    // The part outside the texture is cut off and the source start moves along with it: at rect.x
    // = -2 copying begins two texels into each source row. pitch is the length of a source row in
    // bytes.
    int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    int x1 = std::min(rect.x + rect.w, t.width), y1 = std::min(rect.y + rect.h, t.height);
    for (int y = y0; y < y1; ++y)
        std::copy_n(pixels + static_cast<size_t>(y - rect.y) * pitch + (x0 - rect.x) * bpp,
                    (x1 - x0) * bpp,
                    t.pixels.data() + (static_cast<size_t>(y) * t.width + x0) * bpp);
}

void HeadlessRenderDevice::DestroyTexture(TextureId id) {
    // The slot is emptied but stays in the table, as removing it would shift the ids of the
    // textures behind it.
    if (id != kNoTexture && id <= textures_.size()) textures_[id - 1] = {};
}

void HeadlessRenderDevice::SetClipRect(const PixelRect* clip) {
    if (!clip) {
        clip_ = {0, 0, width_, height_};
        return;
    }
    int x0 = std::clamp(clip->x, 0, width_), y0 = std::clamp(clip->y, 0, height_);
    int x1 = std::clamp(clip->x + clip->w, 0, width_),
        y1 = std::clamp(clip->y + clip->h, 0, height_);
    // Both corners were held inside the frame, so DrawTriangle may rely on the clip for its bounds
    // and write without further tests. A rectangle from -10 with width 30 becomes 0 to 20; one
    // wholly outside gets no size and lets nothing through.
    clip_ = {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void HeadlessRenderDevice::DrawTriangles(const RenderVertex* vertices, int vertexCount,
                                         const uint32_t* indices, int indexCount,
                                         TextureId texture) {
    const TextureData* tex = Find(texture);
    // One or two indices left over at the end are ignored, and a triangle with an index past the
    // vertices is skipped alone.
    for (int i = 0; i + 2 < indexCount; i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= static_cast<uint32_t>(vertexCount) || b >= static_cast<uint32_t>(vertexCount) ||
            c >= static_cast<uint32_t>(vertexCount))
            continue;
        DrawTriangle(vertices[a], vertices[b], vertices[c], tex);
    }
}

void HeadlessRenderDevice::DrawTriangle(const RenderVertex& va, const RenderVertex& vb,
                                        const RenderVertex& vc, const TextureData* texture) {
    FixedPoint p0 = ToFixed(va.position), p1 = ToFixed(vb.position), p2 = ToFixed(vc.position);
    const RenderVertex* v[3] = {&va, &vb, &vc};
    int64_t area = Edge(p0, p1, p2);
    // A triangle without area covers nothing and would divide by zero in invArea.
    if (area == 0) return;
    if (area < 0) { // make it clockwise on screen (y down), as the fill rule expects
        std::swap(p1, p2);
        // The vertex pointers swap along with the points, so that colours and uv stay with their
        // corners.
        std::swap(v[1], v[2]);
        area = -area;
    }
    // Pixel-centre bounding box, clipped.
    int64_t minX = std::min({p0.x, p1.x, p2.x}), maxX = std::max({p0.x, p1.x, p2.x});
    int64_t minY = std::min({p0.y, p1.y, p2.y}), maxY = std::max({p0.y, p1.y, p2.y});
    // Pixel x has its centre at x * 256 + 128, and the shift rounds down. An edge at 10.5 gives
    // pixel 10; one at 10.6 gives 10 as well, one too many, which the edge tests then drop.
    int x0 = std::max<int64_t>(clip_.x, (minX - kSub / 2) >> kSubBits);
    int x1 = std::min<int64_t>(clip_.x + clip_.w - 1, (maxX - kSub / 2) >> kSubBits);
    int y0 = std::max<int64_t>(clip_.y, (minY - kSub / 2) >> kSubBits);
    int y1 = std::min<int64_t>(clip_.y + clip_.h - 1, (maxY - kSub / 2) >> kSubBits);
    if (x0 > x1 || y0 > y1) return;

    // An edge that does not own its pixels gets -1, so a value of exactly 0 turns negative and
    // fails the test for zero or more.
    const int64_t bias0 = IsTopLeft(p1, p2) ? 0 : -1, bias1 = IsTopLeft(p2, p0) ? 0 : -1,
                  bias2 = IsTopLeft(p0, p1) ? 0 : -1;
    // Edge values change by these per pixel step.
    const int64_t e0dx = -(p2.y - p1.y) * kSub, e0dy = (p2.x - p1.x) * kSub;
    const int64_t e1dx = -(p0.y - p2.y) * kSub, e1dy = (p0.x - p2.x) * kSub;
    const int64_t e2dx = -(p1.y - p0.y) * kSub, e2dy = (p1.x - p0.x) * kSub;
    FixedPoint start{static_cast<int64_t>(x0) * kSub + kSub / 2,
                     static_cast<int64_t>(y0) * kSub + kSub / 2};
    // Each value belongs to the edge opposite its corner, so divided by the area it is that
    // corner's weight.
    int64_t row0 = Edge(p1, p2, start), row1 = Edge(p2, p0, start), row2 = Edge(p0, p1, start);

    const float invArea = 1.0f / static_cast<float>(area);
    Rgba c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = {float(v[k]->color.r), float(v[k]->color.g), float(v[k]->color.b),
                float(v[k]->color.a)};
    const bool flat = !texture && v[0]->color == v[1]->color && v[1]->color == v[2]->color;

    const int64_t stepX[3] = {e0dx, e1dx, e2dx}, bias[3] = {bias0, bias1, bias2};
    double recip[3];
    for (int e = 0; e < 3; ++e)
        recip[e] = stepX[e] != 0 ? 1.0 / std::abs(static_cast<double>(stepX[e])) : 0.0;
    for (int y = y0; y <= y1; ++y, row0 += e0dy, row1 += e1dy, row2 += e2dy) {
        const int64_t rows[3] = {row0, row1, row2};
        // The run of covered pixels on this row, straight from the three edge equations:
        // w(k) = row + dx·k must stay at or above -bias for k pixels from x0.
        int64_t kMin = 0, kMax = x1 - x0;
        bool empty = false;
        for (int e = 0; e < 3 && !empty; ++e) {
            // The bias serves the coverage test alone; the colour weights further down start from
            // the plain row values.
            const int64_t base = rows[e] + bias[e], dx = stepX[e];
            auto covered = [&](int64_t k) { return base + dx * k >= 0; };
            if (dx > 0) { // covered from some k on: estimate, then settle it exactly
                // The estimate is held within the row before the cast, and the loops correct its
                // rounding in whole numbers. With base -1000 and dx 256 it is 3.9, cut to 3; pixel
                // 3 gives -232 and fails, pixel 4 gives 24, so kMin is 4. If no pixel fits, k ends
                // at kMax + 1 and the row is empty.
                int64_t k = static_cast<int64_t>(std::clamp(-base * recip[e], -1.0, kMax + 1.0));
                while (k > kMin && covered(k - 1))
                    --k;
                while (k <= kMax && !covered(k))
                    ++k;
                kMin = std::max(kMin, k);
            } else if (dx < 0) { // covered up to some k
                // The mirror case: base 1000 and dx -256 give 3, pixel 3 still has 232 and pixel 4
                // falls below zero, so kMax is 3.
                int64_t k = static_cast<int64_t>(std::clamp(base * recip[e], -1.0, kMax + 1.0));
                while (k < kMax && covered(k + 1))
                    ++k;
                while (k >= kMin && !covered(k))
                    --k;
                kMax = std::min(kMax, k);
            } else if (base < 0) {
                // A level edge has the same value along the whole row, so one failure rules out
                // the row.
                empty = true;
            }
        }
        if (empty || kMin > kMax) continue;
        // Jumps straight to the first covered pixel. The third value is not tracked, because l2 is
        // what the other two weights leave of 1.
        int64_t w0 = row0 + e0dx * kMin, w1 = row1 + e1dx * kMin;
        uint8_t* dst = frame_.rgba.data() + (static_cast<size_t>(y) * width_ + x0 + kMin) * 4;
        uint8_t* end = dst + (kMax - kMin + 1) * 4;
        if (flat) {
            for (; dst != end; dst += 4)
                Blend(dst, c[0].r, c[0].g, c[0].b, c[0].a);
            // One colour without a texture needs no weights, so the run is done.
            continue;
        }
        for (; dst != end; w0 += e0dx, w1 += e1dx, dst += 4) {
            float l0 = w0 * invArea, l1 = w1 * invArea, l2 = 1.0f - l0 - l1;
            float r = c[0].r * l0 + c[1].r * l1 + c[2].r * l2;
            float g = c[0].g * l0 + c[1].g * l1 + c[2].g * l2;
            float b = c[0].b * l0 + c[1].b * l1 + c[2].b * l2;
            float a = c[0].a * l0 + c[1].a * l1 + c[2].a * l2;
            if (texture) {
                float u = v[0]->uv.x * l0 + v[1]->uv.x * l1 + v[2]->uv.x * l2;
                float t = v[0]->uv.y * l0 + v[1]->uv.y * l1 + v[2]->uv.y * l2;
                Rgba s = Sample(texture->pixels.data(), texture->width, texture->height,
                                texture->format, u, t);
                // The texel scales the vertex colour: 255 leaves a channel as it is and 0 clears
                // it. Alpha8 texels are white, so they change alpha alone.
                r *= s.r * (1.0f / 255), g *= s.g * (1.0f / 255), b *= s.b * (1.0f / 255),
                    a *= s.a * (1.0f / 255);
            }
            Blend(dst, r, g, b, a);
        }
    }
}

Result<PixelImage> HeadlessRenderDevice::ReadPixels() {
    return frame_;
}

Result<void> HeadlessRenderDevice::SavePng(const std::string& path) {
    return WritePng(path, frame_);
}
