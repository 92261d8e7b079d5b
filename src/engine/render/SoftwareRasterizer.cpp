#include "engine/render/SoftwareRasterizer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The pixels whose centres a triangle's corners bound. Positions are pinned to kLimit, so the
// box fits an int.
PixelRect CentresBox(const FixedPoint (&p)[3]) {
    auto pixel = [](int64_t v) { return static_cast<int>((v - kSub / 2) >> kSubBits); };
    const int x0 = pixel(std::min({p[0].x, p[1].x, p[2].x}));
    const int y0 = pixel(std::min({p[0].y, p[1].y, p[2].y}));
    return {x0, y0, pixel(std::max({p[0].x, p[1].x, p[2].x})) - x0 + 1,
            pixel(std::max({p[0].y, p[1].y, p[2].y})) - y0 + 1};
}

// Top-left rule: pixels exactly on an edge belong to one of the two triangles sharing it, so
// translucent neighbours never blend a seam twice. Triangles here are made clockwise on screen.
bool IsTopLeft(FixedPoint a, FixedPoint b) {
    return (a.y == b.y && b.x > a.x) || b.y < a.y;
}

struct Rgba {
    float r, g, b, a;
};

// Bilinear, clamped to the edge, texel centres at half coordinates.
struct Bilinear {
    int x0, y0, x1, y1; // the four texels, clamped
    float tx, ty;

    Bilinear(int w, int h, float u, float v) {
        const float fx = u * w - 0.5f, fy = v * h - 0.5f;
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        tx = fx - ix, ty = fy - iy;
        x0 = std::clamp(ix, 0, w - 1), x1 = std::clamp(ix + 1, 0, w - 1);
        y0 = std::clamp(iy, 0, h - 1), y1 = std::clamp(iy + 1, 0, h - 1);
    }
    float Mix(float a, float b, float c, float d) const {
        return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
    }
};

Rgba SampleRgba(const uint8_t* px, int w, int h, float u, float v) {
    const Bilinear at(w, h, u, v);
    auto texel = [&](int x, int y) { return px + (static_cast<size_t>(y) * w + x) * 4; };
    const uint8_t *s00 = texel(at.x0, at.y0), *s10 = texel(at.x1, at.y0);
    const uint8_t *s01 = texel(at.x0, at.y1), *s11 = texel(at.x1, at.y1);
    float c[4];
    for (int ch = 0; ch < 4; ++ch)
        c[ch] = at.Mix(float(s00[ch]), float(s10[ch]), float(s01[ch]), float(s11[ch]));
    return {c[0], c[1], c[2], c[3]};
}

// An alpha texture's ink; its colour is white, which leaves a colour as it is.
float SampleAlpha(const uint8_t* px, int w, int h, float u, float v) {
    const Bilinear at(w, h, u, v);
    auto texel = [&](int x, int y) { return float(px[static_cast<size_t>(y) * w + x]); };
    return at.Mix(texel(at.x0, at.y0), texel(at.x1, at.y0), texel(at.x0, at.y1),
                  texel(at.x1, at.y1));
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

// One colour blended over a triangle's pixels, exactly as Blend does it but cheaper: an opaque
// colour (k is exactly 1 there, inv 0) replaces what lies under it, and a translucent one is
// blended four pixels at a time where the machine can. Over many pixels each channel is worked
// out in 16-bit integers, (A + (under * B >> 8)) >> 8, with A and B chosen so that it gives what
// the float blend gives for every byte under it (such a pair exists for every colour and alpha;
// where none were found the float blend runs, four pixels at a time with the same operations).
class FlatBlend {
  public:
    // pixels: about how many it will cover, which the search for the integers must be worth.
    FlatBlend(const Rgba& c, int64_t pixels) {
        k_ = c.a * (1.0f / 255.0f), inv_ = 1.0f - k_;
        src_[0] = c.r * k_, src_[1] = c.g * k_, src_[2] = c.b * k_, src_[3] = c.a;
        kind_ = c.a <= 0 ? Kind::None : c.a >= 255 ? Kind::Opaque : Kind::Translucent;
        const uint8_t bytes[4] = {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255};
        std::memcpy(&opaque_, bytes, 4);
#if defined(__SSE2__)
        if (kind_ == Kind::Translucent && pixels >= kIntegersWorth && Fitted(c))
            kind_ = Kind::Integers;
#else
        (void)pixels;
#endif
    }

    void Run(uint8_t* dst, const uint8_t* end) const {
        if (kind_ == Kind::None) return;
        if (kind_ == Kind::Opaque) {
            for (; dst != end; dst += 4)
                std::memcpy(dst, &opaque_, 4);
            return;
        }
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        if (kind_ == Kind::Integers) {
            const __m128i a =
                _mm_setr_epi16(a_[0], a_[1], a_[2], a_[3], a_[0], a_[1], a_[2], a_[3]);
            const __m128i b =
                _mm_setr_epi16(b_[0], b_[1], b_[2], b_[3], b_[0], b_[1], b_[2], b_[3]);
            auto blend = [&](__m128i under) { // two pixels' channels, as 16-bit numbers
                const __m128i scaled = _mm_mulhi_epu16(_mm_slli_epi16(under, 8), b);
                return _mm_srli_epi16(_mm_add_epi16(a, scaled), 8);
            };
            for (; end - dst >= 16; dst += 16) {
                const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
                const __m128i lo = blend(_mm_unpacklo_epi8(px, zero));
                const __m128i hi = blend(_mm_unpackhi_epi8(px, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo, hi));
            }
        } else {
            const __m128 src = _mm_loadu_ps(src_), inv = _mm_set1_ps(inv_);
            const __m128 half = _mm_set1_ps(0.5f);
            auto blend = [&](__m128i under) { // one pixel's four channels, as 32-bit numbers
                const __m128 mixed = _mm_add_ps(src, _mm_mul_ps(_mm_cvtepi32_ps(under), inv));
                return _mm_cvttps_epi32(_mm_add_ps(mixed, half));
            };
            for (; end - dst >= 16; dst += 16) {
                const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
                const __m128i lo = _mm_unpacklo_epi8(px, zero), hi = _mm_unpackhi_epi8(px, zero);
                const __m128i a = _mm_packs_epi32(blend(_mm_unpacklo_epi16(lo, zero)),
                                                  blend(_mm_unpackhi_epi16(lo, zero)));
                const __m128i b = _mm_packs_epi32(blend(_mm_unpacklo_epi16(hi, zero)),
                                                  blend(_mm_unpackhi_epi16(hi, zero)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(a, b));
            }
        }
#endif
        for (; dst != end; dst += 4)
            for (int ch = 0; ch < 4; ++ch)
                dst[ch] = Channel(ch, dst[ch]);
    }

  private:
    enum class Kind { None, Opaque, Translucent, Integers };

    // As Blend, with r * k worked out once.
    uint8_t Channel(int ch, int under) const {
        return static_cast<uint8_t>(src_[ch] + under * inv_ + 0.5f);
    }

#if defined(__SSE2__)
    static constexpr int64_t kIntegersWorth = 256; // pixels, beside a look in the colours fitted

    // The integers of the colours fitted last on this thread: a frame's large fills share a few
    // colours, and a triangle drawn in many parts comes back with its own each time.
    struct Fit {
        Rgba colour;
        bool fits;
        int16_t a[4], b[4];
    };
    static constexpr int kFitsKept = 16;
    static thread_local Fit fits_[kFitsKept];
    static thread_local int fitsKept_, nextFit_;

    bool Fitted(const Rgba& c) {
        for (int i = 0; i < fitsKept_; ++i) {
            const Fit& f = fits_[i];
            if (f.colour.r == c.r && f.colour.g == c.g && f.colour.b == c.b && f.colour.a == c.a) {
                std::copy_n(f.a, 4, a_), std::copy_n(f.b, 4, b_);
                return f.fits;
            }
        }
        Fit& f = fits_[nextFit_];
        nextFit_ = (nextFit_ + 1) % kFitsKept;
        fitsKept_ = std::min(fitsKept_ + 1, kFitsKept);
        f.colour = c;
        f.fits = FitIntegers();
        std::copy_n(a_, 4, f.a), std::copy_n(b_, 4, f.b);
        return f.fits;
    }

    bool FitIntegers() {
        for (int ch = 0; ch < 4; ++ch) {
            uint8_t want[256];
            for (int under = 0; under < 256; ++under)
                want[under] = Channel(ch, under);
            const int64_t nearest = std::lround(inv_ * 65536.0f);
            bool found = false;
            for (int64_t b : {nearest, nearest - 1, nearest + 1, nearest - 2, nearest + 2}) {
                if (b < 0 || b > 65535) continue;
                // Each byte under bounds A: want * 256 <= A + (under * B >> 8) < want * 256 + 256.
                int64_t lo = 0, hi = 65535;
                for (int under = 0; under < 256 && lo <= hi; ++under) {
                    const int64_t scaled = (int64_t(under) * 256 * b) >> 16;
                    lo = std::max(lo, want[under] * int64_t(256) - scaled);
                    hi = std::min(hi, want[under] * int64_t(256) + 255 - scaled);
                }
                if (lo > hi) continue;
                a_[ch] = int16_t(uint16_t(lo)), b_[ch] = int16_t(uint16_t(b));
                found = true;
                break;
            }
            if (!found) return false;
        }
        return true;
    }
#endif

    Kind kind_;
    float k_, inv_, src_[4];
    uint32_t opaque_ = 0;
#if defined(__SSE2__)
    int16_t a_[4] = {}, b_[4] = {}; // as the 16-bit lanes take them
#endif
};

#if defined(__SSE2__)
thread_local FlatBlend::Fit FlatBlend::fits_[FlatBlend::kFitsKept];
thread_local int FlatBlend::fitsKept_ = 0, FlatBlend::nextFit_ = 0;
#endif

// A triangle's three edge functions (edge e is opposite corner e) walked over its pixel box:
// each one's value at the row's first pixel centre, its change per pixel and per row, and the
// fill rule's bias.
struct EdgeWalk {
    int64_t row[3], stepX[3], stepY[3], bias[3];
    double recip[3]; // 1 / |stepX|: the first guess at where an edge crosses a row
    bool needed[3] = {true, true, true};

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

    // Over a box of (width + 1) by (height + 1) pixels from the start: an edge that every pixel
    // of it is inside of needs no look on any row (the edge is straight, so its corners tell).
    // False when one edge has every pixel outside: nothing is covered.
    bool Limit(int64_t width, int64_t height) {
        for (int e = 0; e < 3; ++e) {
            const int64_t across = stepX[e] * width, down = stepY[e] * height;
            const int64_t low = row[e] + std::min<int64_t>(across, 0) + std::min<int64_t>(down, 0);
            const int64_t high = row[e] + std::max<int64_t>(across, 0) + std::max<int64_t>(down, 0);
            if (high + bias[e] < 0) return false;
            needed[e] = low + bias[e] < 0;
        }
        return true;
    }

    // Narrows [kMin, kMax] to the run of covered pixels on this row, straight from the three
    // edge equations: w(k) = row + dx·k must stay at or above -bias for k pixels from the
    // box's left. False when no pixel is covered.
    bool CoveredRun(int64_t& kMin, int64_t& kMax) const {
        for (int e = 0; e < 3; ++e) {
            if (!needed[e]) continue;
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
            if (k.texFormat == TextureFormat::Alpha8) { // white is 255, and 255 / 255 is 1
                a *= SampleAlpha(k.texels, k.texWidth, k.texHeight, u, t) * (1.0f / 255);
            } else {
                Rgba s = SampleRgba(k.texels, k.texWidth, k.texHeight, u, t);
                r *= s.r * (1.0f / 255), g *= s.g * (1.0f / 255), b *= s.b * (1.0f / 255),
                    a *= s.a * (1.0f / 255);
            }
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
    ClearRect(clip_, clear);
}

void SoftwareRasterizer::ClearRect(const PixelRect& rect, Color clear) {
    const PixelRect r = Clamped(&rect);
    const Rgba8 c = ToRgba8(clear);
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint8_t* p = frame_.rgba.data() + (static_cast<size_t>(y) * width_ + r.x) * 4;
        for (int x = 0; x < r.w; ++x, p += 4)
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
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

TextureId SoftwareRasterizer::CopyTexture(TextureId id) {
    const TextureData* t = Find(id);
    if (!t) return kNoTexture;
    const TextureData copy = *t; // the slots may move as one is added
    return CreateTexture(copy.width, copy.height, copy.format, copy.pixels.data());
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

void SoftwareRasterizer::DrawTriangleWithin(const PixelRect& within, const RenderVertex& a,
                                            const RenderVertex& b, const RenderVertex& c,
                                            TextureId texture) {
    const PixelRect clip = Clamped(&within);
    if (clip.w > 0 && clip.h > 0)
        filled_.fetch_add(DrawTriangle(a, b, c, Find(texture), clip), std::memory_order_relaxed);
}

bool SoftwareRasterizer::TriangleBox(Vec2 a, Vec2 b, Vec2 c, PixelRect& box) {
    const FixedPoint p[3] = {ToFixed(a), ToFixed(b), ToFixed(c)};
    if (Edge(p[0], p[1], p[2]) == 0) return false;
    box = CentresBox(p);
    return true;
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
    const PixelRect box = CentresBox(p);
    int x0 = std::max(clip.x, box.x), x1 = std::min(clip.x + clip.w, box.x + box.w) - 1;
    int y0 = std::max(clip.y, box.y), y1 = std::min(clip.y + clip.h, box.y + box.h) - 1;
    if (x0 > x1 || y0 > y1) return 0;

    EdgeWalk edges(p, {static_cast<int64_t>(x0) * kSub + kSub / 2,
                       static_cast<int64_t>(y0) * kSub + kSub / 2});
    if (!edges.Limit(x1 - x0, y1 - y0)) return 0;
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
    const FlatBlend flatBlend(corners.color[0], flat ? int64_t(x1 - x0 + 1) * (y1 - y0 + 1) : 0);

    int64_t filled = 0;
    for (int y = y0; y <= y1; ++y, edges.NextRow()) {
        int64_t kMin = 0, kMax = x1 - x0;
        if (!edges.CoveredRun(kMin, kMax)) continue;
        filled += kMax - kMin + 1;
        uint8_t* dst = frame_.rgba.data() + (static_cast<size_t>(y) * width_ + x0 + kMin) * 4;
        uint8_t* end = dst + (kMax - kMin + 1) * 4;
        if (flat) {
            flatBlend.Run(dst, end);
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
