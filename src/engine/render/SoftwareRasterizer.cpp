#include "engine/render/SoftwareRasterizer.hpp"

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

FixedPoint ToFixed(Vec2 p) {
    auto fix = [](float v) {
        v = v == v ? std::clamp(v, -kLimit, kLimit) * kSub : 0.0f;
        return static_cast<int64_t>(v + (v >= 0 ? 0.5f : -0.5f));
    };
    return {fix(p.x), fix(p.y)};
}

// Twice the signed area of (a, b, p), in sub-pixel units squared.
int64_t Edge(FixedPoint a, FixedPoint b, FixedPoint p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Top-left rule: pixels exactly on an edge belong to one of the two triangles sharing it, so
// translucent neighbours never blend a seam twice. Triangles here are made clockwise on screen.
bool IsTopLeft(FixedPoint a, FixedPoint b) {
    return (a.y == b.y && b.x > a.x) || b.y < a.y;
}

struct Rgba {
    float r, g, b, a;
};

Rgba Sample(const uint8_t* px, int w, int h, TextureFormat format, float u, float v) {
    // Bilinear, clamped to the edge, texel centres at half coordinates.
    float fx = u * w - 0.5f, fy = v * h - 0.5f;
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
        return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
    };
    return {mix(s00.r, s10.r, s01.r, s11.r), mix(s00.g, s10.g, s01.g, s11.g),
            mix(s00.b, s10.b, s01.b, s11.b), mix(s00.a, s10.a, s01.a, s11.a)};
}

// src over dst with straight alpha (SDL_BLENDMODE_BLEND); colour channels 0..255.
inline void Blend(uint8_t* dst, float r, float g, float b, float a) {
    if (a <= 0) return;
    float k = a * (1.0f / 255.0f), inv = 1.0f - k;
    dst[0] = static_cast<uint8_t>(r * k + dst[0] * inv + 0.5f);
    dst[1] = static_cast<uint8_t>(g * k + dst[1] * inv + 0.5f);
    dst[2] = static_cast<uint8_t>(b * k + dst[2] * inv + 0.5f);
    dst[3] = static_cast<uint8_t>(a + dst[3] * inv + 0.5f);
}

// A triangle's three edge functions (edge e is opposite corner e) walked over its pixel box:
// each one's value at the row's first pixel centre, its change per pixel and per row, and the
// fill rule's bias.
struct EdgeWalk {
    int64_t row[3], stepX[3], stepY[3], bias[3];
    double recip[3]; // 1 / |stepX|: the first guess at where an edge crosses a row

    EdgeWalk(const FixedPoint (&p)[3], FixedPoint start) {
        for (int e = 0; e < 3; ++e) {
            const FixedPoint a = p[(e + 1) % 3], b = p[(e + 2) % 3];
            row[e] = Edge(a, b, start);
            stepX[e] = -(b.y - a.y) * kSub;
            stepY[e] = (b.x - a.x) * kSub;
            bias[e] = IsTopLeft(a, b) ? 0 : -1;
            recip[e] = stepX[e] != 0 ? 1.0 / std::abs(static_cast<double>(stepX[e])) : 0.0;
        }
    }

    void NextRow() {
        for (int e = 0; e < 3; ++e)
            row[e] += stepY[e];
    }

    // Narrows [kMin, kMax] to the run of covered pixels on this row, straight from the three
    // edge equations: w(k) = row + dx·k must stay at or above -bias for k pixels from the
    // box's left. False when no pixel is covered.
    bool CoveredRun(int64_t& kMin, int64_t& kMax) const {
        for (int e = 0; e < 3; ++e) {
            const int64_t base = row[e] + bias[e], dx = stepX[e];
            auto covered = [&](int64_t k) { return base + dx * k >= 0; };
            if (dx > 0) { // covered from some k on: estimate, then settle it exactly
                int64_t k = static_cast<int64_t>(std::clamp(-base * recip[e], -1.0, kMax + 1.0));
                while (k > kMin && covered(k - 1))
                    --k;
                while (k <= kMax && !covered(k))
                    ++k;
                kMin = std::max(kMin, k);
            } else if (dx < 0) { // covered up to some k
                int64_t k = static_cast<int64_t>(std::clamp(base * recip[e], -1.0, kMax + 1.0));
                while (k < kMax && covered(k + 1))
                    ++k;
                while (k >= kMin && !covered(k))
                    --k;
                kMax = std::min(kMax, k);
            } else if (base < 0) {
                return false;
            }
        }
        return kMin <= kMax;
    }
};

// What a triangle's pixels are shaded from: its corners' colours and texture coordinates, and
// the texture (none: colours only).
struct Corners {
    Rgba color[3];
    Vec2 uv[3];
    float invArea = 0;
    const uint8_t* texels = nullptr;
    int texWidth = 0, texHeight = 0;
    TextureFormat texFormat = TextureFormat::Rgba8;
};

// Blends the pixels [dst, end) of one row; w0 and w1 are the first pixel's values of the edges
// opposite corners 0 and 1, changing by dx0 and dx1 a pixel.
void ShadeRun(uint8_t* dst, const uint8_t* end, int64_t w0, int64_t w1, int64_t dx0, int64_t dx1,
              const Corners& k) {
    const Rgba* c = k.color;
    for (; dst != end; w0 += dx0, w1 += dx1, dst += 4) {
        float l0 = w0 * k.invArea, l1 = w1 * k.invArea, l2 = 1.0f - l0 - l1;
        float r = c[0].r * l0 + c[1].r * l1 + c[2].r * l2;
        float g = c[0].g * l0 + c[1].g * l1 + c[2].g * l2;
        float b = c[0].b * l0 + c[1].b * l1 + c[2].b * l2;
        float a = c[0].a * l0 + c[1].a * l1 + c[2].a * l2;
        if (k.texels) {
            float u = k.uv[0].x * l0 + k.uv[1].x * l1 + k.uv[2].x * l2;
            float t = k.uv[0].y * l0 + k.uv[1].y * l1 + k.uv[2].y * l2;
            Rgba s = Sample(k.texels, k.texWidth, k.texHeight, k.texFormat, u, t);
            r *= s.r * (1.0f / 255), g *= s.g * (1.0f / 255), b *= s.b * (1.0f / 255),
                a *= s.a * (1.0f / 255);
        }
        Blend(dst, r, g, b, a);
    }
}

} // namespace

SoftwareRasterizer::SoftwareRasterizer(int width, int height) {
    Resize(width, height);
}

void SoftwareRasterizer::Resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    clip_ = {0, 0, width_, height_};
    frame_.width = width_;
    frame_.height = height_;
    frame_.rgba.assign(static_cast<size_t>(width_) * height_ * 4, 0);
}

PixelRect SoftwareRasterizer::FieldRect() const {
    return LetterboxRect(width_, height_, fieldAspect_);
}

void SoftwareRasterizer::BeginFrame(Color clear) {
    clip_ = {0, 0, width_, height_};
    filled_.store(int64_t(width_) * height_, std::memory_order_relaxed);
    Rgba8 c = ToRgba8(clear);
    uint8_t* p = frame_.rgba.data();
    for (size_t i = 0, n = frame_.rgba.size() / 4; i < n; ++i, p += 4)
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

const SoftwareRasterizer::TextureData* SoftwareRasterizer::Find(TextureId id) const {
    if (id == kNoTexture || id > textures_.size() || !textures_[id - 1].live) return nullptr;
    return &textures_[id - 1];
}

TextureId SoftwareRasterizer::CreateTexture(int width, int height, TextureFormat format,
                                            const uint8_t* pixels) {
    if (width <= 0 || height <= 0) return kNoTexture;
    size_t slot = 0;
    while (slot < textures_.size() && textures_[slot].live)
        ++slot;
    if (slot == textures_.size()) textures_.emplace_back();
    TextureData& t = textures_[slot];
    int bpp = format == TextureFormat::Rgba8 ? 4 : 1;
    t = {width, height, format, std::vector<uint8_t>(static_cast<size_t>(width) * height * bpp),
         true};
    TextureId id = static_cast<TextureId>(slot + 1);
    if (pixels) UpdateTexture(id, {0, 0, width, height}, pixels, width * bpp);
    return id;
}

void SoftwareRasterizer::UpdateTexture(TextureId id, const PixelRect& rect, const uint8_t* pixels,
                                       int pitch) {
    if (id == kNoTexture || id > textures_.size() || !textures_[id - 1].live || !pixels) return;
    TextureData& t = textures_[id - 1];
    int bpp = t.format == TextureFormat::Rgba8 ? 4 : 1;
    int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    int x1 = std::min(rect.x + rect.w, t.width), y1 = std::min(rect.y + rect.h, t.height);
    for (int y = y0; y < y1; ++y)
        std::copy_n(pixels + static_cast<size_t>(y - rect.y) * pitch + (x0 - rect.x) * bpp,
                    (x1 - x0) * bpp,
                    t.pixels.data() + (static_cast<size_t>(y) * t.width + x0) * bpp);
}

void SoftwareRasterizer::DestroyTexture(TextureId id) {
    if (id != kNoTexture && id <= textures_.size()) textures_[id - 1] = {};
}

PixelRect SoftwareRasterizer::Clamped(const PixelRect* clip) const {
    if (!clip) return {0, 0, width_, height_};
    int x0 = std::clamp(clip->x, 0, width_), y0 = std::clamp(clip->y, 0, height_);
    int x1 = std::clamp(clip->x + clip->w, 0, width_),
        y1 = std::clamp(clip->y + clip->h, 0, height_);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void SoftwareRasterizer::SetClipRect(const PixelRect* clip) {
    clip_ = Clamped(clip);
}

void SoftwareRasterizer::DrawTriangles(const RenderVertex* vertices, int vertexCount,
                                       const uint32_t* indices, int indexCount, TextureId texture) {
    const PixelRect clip = clip_;
    DrawTrianglesInRows(&clip, clip.y, clip.y + clip.h, vertices, vertexCount, indices, indexCount,
                        texture);
}

void SoftwareRasterizer::DrawTrianglesInRows(const PixelRect* clip, int rowBegin, int rowEnd,
                                             const RenderVertex* vertices, int vertexCount,
                                             const uint32_t* indices, int indexCount,
                                             TextureId texture) {
    PixelRect within = Clamped(clip);
    const int top = std::max(within.y, rowBegin);
    const int bottom = std::min(within.y + within.h, rowEnd);
    if (bottom <= top || within.w <= 0) return;
    within.y = top;
    within.h = bottom - top;
    const TextureData* tex = Find(texture);
    int64_t filled = 0;
    for (int i = 0; i + 2 < indexCount; i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= static_cast<uint32_t>(vertexCount) || b >= static_cast<uint32_t>(vertexCount) ||
            c >= static_cast<uint32_t>(vertexCount))
            continue;
        filled += DrawTriangle(vertices[a], vertices[b], vertices[c], tex, within);
    }
    filled_.fetch_add(filled, std::memory_order_relaxed);
}

int64_t SoftwareRasterizer::DrawTriangle(const RenderVertex& va, const RenderVertex& vb,
                                         const RenderVertex& vc, const TextureData* texture,
                                         const PixelRect& clip) {
    FixedPoint p[3] = {ToFixed(va.position), ToFixed(vb.position), ToFixed(vc.position)};
    const RenderVertex* v[3] = {&va, &vb, &vc};
    int64_t area = Edge(p[0], p[1], p[2]);
    if (area == 0) return 0;
    if (area < 0) { // make it clockwise on screen (y down), as the fill rule expects
        std::swap(p[1], p[2]);
        std::swap(v[1], v[2]);
        area = -area;
    }
    // Pixel-centre bounding box, clipped.
    int64_t minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
    int64_t minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
    int x0 = std::max<int64_t>(clip.x, (minX - kSub / 2) >> kSubBits);
    int x1 = std::min<int64_t>(clip.x + clip.w - 1, (maxX - kSub / 2) >> kSubBits);
    int y0 = std::max<int64_t>(clip.y, (minY - kSub / 2) >> kSubBits);
    int y1 = std::min<int64_t>(clip.y + clip.h - 1, (maxY - kSub / 2) >> kSubBits);
    if (x0 > x1 || y0 > y1) return 0;

    EdgeWalk edges(p, {static_cast<int64_t>(x0) * kSub + kSub / 2,
                       static_cast<int64_t>(y0) * kSub + kSub / 2});
    Corners corners;
    corners.invArea = 1.0f / static_cast<float>(area);
    for (int k = 0; k < 3; ++k) {
        corners.color[k] = {float(v[k]->color.r), float(v[k]->color.g), float(v[k]->color.b),
                            float(v[k]->color.a)};
        corners.uv[k] = v[k]->uv;
    }
    if (texture) {
        corners.texels = texture->pixels.data();
        corners.texWidth = texture->width;
        corners.texHeight = texture->height;
        corners.texFormat = texture->format;
    }
    const bool flat = !texture && v[0]->color == v[1]->color && v[1]->color == v[2]->color;
    const Rgba& only = corners.color[0];

    int64_t filled = 0;
    for (int y = y0; y <= y1; ++y, edges.NextRow()) {
        int64_t kMin = 0, kMax = x1 - x0;
        if (!edges.CoveredRun(kMin, kMax)) continue;
        filled += kMax - kMin + 1;
        uint8_t* dst = frame_.rgba.data() + (static_cast<size_t>(y) * width_ + x0 + kMin) * 4;
        uint8_t* end = dst + (kMax - kMin + 1) * 4;
        if (flat) {
            for (; dst != end; dst += 4)
                Blend(dst, only.r, only.g, only.b, only.a);
            continue;
        }
        ShadeRun(dst, end, edges.row[0] + edges.stepX[0] * kMin,
                 edges.row[1] + edges.stepX[1] * kMin, edges.stepX[0], edges.stepX[1], corners);
    }
    return filled;
}

Result<PixelImage> SoftwareRasterizer::ReadPixels() {
    return frame_;
}
