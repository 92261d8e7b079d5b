#include "engine/render/DrawList.hpp"

#include "engine/render/CoveredArea.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/render/Texture.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
static_assert(sizeof(Color) == 4 * sizeof(float), "colours load as four floats");

// ToRgba8(color * tint) with the alpha times coverage, four channels at once where the
// processor allows: the same rounding, bit for bit.
inline Rgba8 TintedBytes(const Color& color, const Color& tint, float coverage) {
#if defined(__SSE2__)
    __m128 c = _mm_mul_ps(_mm_loadu_ps(&color.r), _mm_loadu_ps(&tint.r));
    c = _mm_mul_ps(c, _mm_setr_ps(1, 1, 1, coverage));
    c = _mm_min_ps(_mm_max_ps(c, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    c = _mm_add_ps(_mm_mul_ps(c, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
    __m128i i = _mm_cvttps_epi32(c);
    i = _mm_packs_epi32(i, i);
    i = _mm_packus_epi16(i, i);
    uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(i));
    return {uint8_t(bytes), uint8_t(bytes >> 8), uint8_t(bytes >> 16), uint8_t(bytes >> 24)};
#else
    Color c = color * tint;
    c.a *= coverage;
    return ToRgba8(c);
#endif
}

// How a transform takes fringe directions to pixels and measures thin parts. Rotation, mirror
// and one scale ("similar") turn every normal alike, so a vertex's nudge depends only on its
// part's width; anything else measures each normal.
struct Placement {
    Affine2 toPixels;
    float fringeWidth;
    float nxx, nxy, nyx, nyy; // normals go through the inverse transpose (sign kept, so
                              // mirrored transforms still push outwards)
    float absDet, uniformScale, halfPixel, toCoverage;
    bool similar;
    float mxx, mxy, myx, myy; // a fringe direction in pixels per unit of nudge

    Placement(const Affine2& t, float fringe) : toPixels(t), fringeWidth(fringe) {
        const Vec2 col0 = t.ApplyVector({1, 0}), col1 = t.ApplyVector({0, 1});
        const float det = col0.x * col1.y - col1.x * col0.y;
        const float sign = det < 0 ? -1.0f : 1.0f;
        nxx = col1.y * sign, nxy = -col0.y * sign, nyx = -col1.x * sign, nyy = col0.x * sign;
        absDet = std::fabs(det);
        uniformScale = std::sqrt(absDet);
        halfPixel = 0.5f * fringeWidth;
        toCoverage = halfPixel > 0 ? 1.0f / halfPixel : 0.0f;
        const float len0 = col0.LengthSquared(), len1 = col1.LengthSquared();
        similar = absDet > 0 && std::fabs(col0.x * col1.x + col0.y * col1.y) <= 1e-5f * len0 &&
                  std::fabs(len0 - len1) <= 1e-5f * len0;
        // Similar: every normal keeps its length times uniformScale, so the push is the
        // direction turned, no square root per vertex. Otherwise each nudge carries its own
        // normal's length.
        const float k = similar ? fringeWidth / uniformScale : 1.0f;
        mxx = similar ? nxx * k : nxx, mxy = similar ? nxy * k : nxy;
        myx = similar ? nyx * k : nyx, myy = similar ? nyy * k : nyy;
    }

    // Similar only: parts under a pixel across fade by their coverage, and under a pixel thick
    // the filled rim stops at the middle instead of crossing it.
    float Coverage(float halfWidth) const {
        const float across = halfWidth * uniformScale;
        return across > 0 && across < halfPixel ? across * toCoverage : 1.0f;
    }
    VertexShade Shade(const MeshVertex& v, const Color& tint) const {
        const float coverage = Coverage(v.halfWidth);
        return {TintedBytes(v.color, tint, coverage), v.color.a > 0 ? coverage : 1.0f};
    }
    // Any transform: the width is measured along each vertex's own normal.
    VertexShade ShadeMeasured(const MeshVertex& v, const Color& tint) const {
        float across = v.halfWidth * uniformScale; // pixels from the part's middle to its edge
        float coverage = 1, nudge = 0;
        if (v.fringe.x != 0 || v.fringe.y != 0) {
            const Vec2 n{nxx * v.fringe.x + nyx * v.fringe.y, nxy * v.fringe.x + nyy * v.fringe.y};
            const float len2 = n.LengthSquared();
            if (len2 > 0) {
                const float scale = std::sqrt(v.fringe.LengthSquared() / len2);
                across = v.halfWidth * absDet * scale; // measured along the normal
                if (across > 0 && across < halfPixel) coverage = across / halfPixel;
                nudge = scale * fringeWidth * (v.color.a > 0 ? coverage : 1.0f);
            }
        } else if (across > 0 && across < halfPixel) {
            coverage = across / halfPixel;
        }
        return {TintedBytes(v.color, tint, coverage), nudge};
    }
    Vec2 Place(Vec2 position, Vec2 fringe, float nudge) const {
        return Push(toPixels.Apply(position), fringe, nudge);
    }
    Vec2 Push(Vec2 p, Vec2 fringe, float nudge) const {
        p.x += (mxx * fringe.x + myx * fringe.y) * nudge;
        p.y += (mxy * fringe.x + myy * fringe.y) * nudge;
        return p;
    }
};

// The one vertex loop: each vertex transformed, pushed along its fringe direction by its
// nudge, coloured by its shade. Two at a time; an odd last vertex is done twice.
void PlaceVertices(const MeshVertex* in, const VertexShade* shade, size_t count,
                   const Placement& place, RenderVertex* out) {
#if defined(__SSE2__)
    // Lanes (x, y) of each vertex: the same products and sums in the same order as Place, so
    // the same bits.
    const Affine2& t = place.toPixels;
    const __m128 ac = _mm_setr_ps(t.a, t.c, t.a, t.c);
    const __m128 bd = _mm_setr_ps(t.b, t.d, t.b, t.d);
    const __m128 tt = _mm_setr_ps(t.tx, t.ty, t.tx, t.ty);
    const __m128 m1 = _mm_setr_ps(place.mxx, place.mxy, place.mxx, place.mxy);
    const __m128 m2 = _mm_setr_ps(place.myx, place.myy, place.myx, place.myy);
#endif
    for (size_t i = 0; i < count; i += 2) {
        const size_t j = i + 1 < count ? i + 1 : i;
        const MeshVertex& v0 = in[i];
        const MeshVertex& v1 = in[j];
#if defined(__SSE2__)
        __m128 pos = _mm_loadh_pi(
            _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v0.position)),
            reinterpret_cast<const __m64*>(&v1.position));
        __m128 fr =
            _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v0.fringe)),
                         reinterpret_cast<const __m64*>(&v1.fringe));
        __m128 x = _mm_shuffle_ps(pos, pos, _MM_SHUFFLE(2, 2, 0, 0));
        __m128 y = _mm_shuffle_ps(pos, pos, _MM_SHUFFLE(3, 3, 1, 1));
        __m128 fx = _mm_shuffle_ps(fr, fr, _MM_SHUFFLE(2, 2, 0, 0));
        __m128 fy = _mm_shuffle_ps(fr, fr, _MM_SHUFFLE(3, 3, 1, 1));
        __m128 nudge = _mm_setr_ps(shade[i].nudge, shade[i].nudge, shade[j].nudge, shade[j].nudge);
        __m128 p = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ac, x), _mm_mul_ps(bd, y)), tt);
        __m128 n = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(m1, fx), _mm_mul_ps(m2, fy)), nudge);
        p = _mm_add_ps(p, n);
        _mm_storel_pi(reinterpret_cast<__m64*>(&out[i].position), p);
        _mm_storeh_pi(reinterpret_cast<__m64*>(&out[j].position), p);
#else
        out[i].position = place.Place(v0.position, v0.fringe, shade[i].nudge);
        out[j].position = place.Place(v1.position, v1.fringe, shade[j].nudge);
#endif
        out[i].color = shade[i].color;
        out[i].uv = v0.uv;
        out[j].color = shade[j].color;
        out[j].uv = v1.uv;
    }
}

// ShadeMeasured for every vertex; four at a time where the processor allows, with the same
// operations in the same order (square roots and quotients round alike in both), so the same
// bits.
void ShadeMeasuredAll(const Placement& place, const MeshVertex* in, size_t count, const Color& tint,
                      VertexShade* out) {
    size_t i = 0;
#if defined(__SSE2__)
    auto select = [](__m128 mask, __m128 yes, __m128 no) {
        return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
    };
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 halfPixel = _mm_set1_ps(place.halfPixel);
    for (; i + 4 <= count; i += 4) {
        const MeshVertex* v = in + i;
        const __m128 fx = _mm_setr_ps(v[0].fringe.x, v[1].fringe.x, v[2].fringe.x, v[3].fringe.x);
        const __m128 fy = _mm_setr_ps(v[0].fringe.y, v[1].fringe.y, v[2].fringe.y, v[3].fringe.y);
        const __m128 hw =
            _mm_setr_ps(v[0].halfWidth, v[1].halfWidth, v[2].halfWidth, v[3].halfWidth);
        const __m128 alpha = _mm_setr_ps(v[0].color.a, v[1].color.a, v[2].color.a, v[3].color.a);
        const __m128 nx = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(place.nxx), fx),
                                     _mm_mul_ps(_mm_set1_ps(place.nyx), fy));
        const __m128 ny = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(place.nxy), fx),
                                     _mm_mul_ps(_mm_set1_ps(place.nyy), fy));
        const __m128 len2 = _mm_add_ps(_mm_mul_ps(nx, nx), _mm_mul_ps(ny, ny));
        const __m128 flen2 = _mm_add_ps(_mm_mul_ps(fx, fx), _mm_mul_ps(fy, fy));
        const __m128 scale = _mm_sqrt_ps(_mm_div_ps(flen2, len2));
        const __m128 fringed = _mm_or_ps(_mm_cmpneq_ps(fx, zero), _mm_cmpneq_ps(fy, zero));
        const __m128 measured = _mm_and_ps(fringed, _mm_cmpgt_ps(len2, zero));
        const __m128 across =
            select(measured, _mm_mul_ps(_mm_mul_ps(hw, _mm_set1_ps(place.absDet)), scale),
                   _mm_mul_ps(hw, _mm_set1_ps(place.uniformScale)));
        const __m128 thin = _mm_and_ps(_mm_cmpgt_ps(across, zero), _mm_cmplt_ps(across, halfPixel));
        // A fringe whose normal vanishes keeps full coverage.
        const __m128 fades = _mm_and_ps(thin, _mm_or_ps(measured, _mm_andnot_ps(fringed, thin)));
        const __m128 coverage = select(fades, _mm_div_ps(across, halfPixel), one);
        const __m128 nudge = select(measured,
                                    _mm_mul_ps(_mm_mul_ps(scale, _mm_set1_ps(place.fringeWidth)),
                                               select(_mm_cmpgt_ps(alpha, zero), coverage, one)),
                                    zero);
        alignas(16) float c[4], n[4];
        _mm_store_ps(c, coverage);
        _mm_store_ps(n, nudge);
        for (int k = 0; k < 4; ++k)
            out[i + size_t(k)] = {TintedBytes(v[k].color, tint, c[k]), n[k]};
    }
#endif
    for (; i < count; ++i)
        out[i] = place.ShadeMeasured(in[i], tint);
}

// The mesh's shades: kept in reuse while mesh, tint, fringe and scale allow (similar
// transforms), otherwise worked out into scratch.
const VertexShade* ShadesFor(const Mesh& mesh, const DrawKey& key, const Placement& place,
                             DrawnVertices* reuse, PodArray<VertexShade>& scratch) {
    const size_t count = mesh.vertices.size();
    const MeshVertex* in = mesh.vertices.data();
    const Color& tint = key.color;
    if (!place.similar || !reuse) {
        scratch.Clear();
        VertexShade* out = scratch.Grow(count);
        if (place.similar)
            for (size_t i = 0; i < count; ++i)
                out[i] = place.Shade(in[i], tint);
        else
            ShadeMeasuredAll(place, in, count, tint, out);
        return out;
    }
    DrawKey shadesKey = key;
    shadesKey.toPixels = Affine2{};
    // Every vertex at least half a pixel across is fully covered at any such scale: shades made
    // at one of them hold for all (the product rounds monotonically in the width).
    const bool sameScale =
        reuse->shadedScale == place.uniformScale ||
        (reuse->shadedWhole && reuse->shadedThinnest * place.uniformScale >= place.halfPixel);
    if (reuse->shadesKey == shadesKey && sameScale) return reuse->shades.data();
    reuse->shades.resize(count);
    float thinnest = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < count; ++i) {
        reuse->shades[i] = place.Shade(in[i], tint);
        if (in[i].halfWidth > 0) thinnest = std::min(thinnest, in[i].halfWidth);
    }
    reuse->shadesKey = shadesKey;
    reuse->shadedScale = place.uniformScale;
    reuse->shadedThinnest = thinnest;
    reuse->shadedWhole = thinnest * place.uniformScale >= place.halfPixel;
    return reuse->shades.data();
}
} // namespace

void DrawList::Clear() {
    vertices_.Clear();
    indices_.Clear();
    batches_.clear();
    clipped_ = false;
    stats_ = {};
    stillOpen_ = false;
    still_.clear();
    stillReuse_.clear();
    foldAllowed_ = false;
    folds_.clear();
    squareFold_ = SIZE_MAX;
}

void DrawList::BeginStill(Color clear, float keepOver) {
    stillOpen_ = vertices_.size() == 0; // only the bottom of the frame
    stillClear_ = clear;
    stillKeepOver_ = keepOver;
}

void DrawList::SetClipRect(const PixelRect& rect) {
    clipped_ = true;
    clip_ = rect;
}

void DrawList::ClearClipRect() {
    clipped_ = false;
}

// Compares with the last batch alone: joining an earlier one would move the mesh below things
// queued since. The clip rect matters only when clipping is on. The reference holds until the next
// batch is pushed.
DrawList::Batch& DrawList::BatchFor(const Texture* texture) {
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        if (last.texture == texture && last.clipped == clipped_ &&
            (!clipped_ || last.clip == clip_))
            return last;
    }
    // Records where the batch starts in both buffers, so it has to run before the mesh's own
    // vertices and indices are appended. The counts start at zero and AddIndices raises them.
    batches_.push_back({texture, clipped_, clip_, static_cast<uint32_t>(vertices_.size()), 0,
                        static_cast<uint32_t>(indices_.size()), 0});
    return batches_.back();
}

void DrawList::AddMesh(const Mesh& mesh, const Affine2& toPixels, const Color& color,
                       const Texture* texture, DrawnVertices* reuse) {
    if (mesh.indices.empty() || color.a <= 0) return;
    DrawKey key;
    key.mesh = &mesh;
    key.revision = mesh.revision;
    key.vertexCount = static_cast<uint32_t>(mesh.vertices.size());
    key.toPixels = toPixels;
    key.color = color;
    key.fringeWidth = fringeWidth;
    const bool keep = reuse && reuse->keepPixels;
    if (stillOpen_) {
        if (keep && !texture) {
            still_.push_back({key, clipped_ ? clip_ : PixelRect{}, clipped_ ? 1u : 0u, 0});
            stillReuse_.push_back(reuse);
            return;
        }
        stillOpen_ = false;
    }
    Batch& batch = BatchFor(texture);
    const uint32_t base = static_cast<uint32_t>(vertices_.size()) - batch.firstVertex;
    const size_t count = mesh.vertices.size();
    if (reuse && reuse->pixelsKey == key && reuse->vertices.size() == count) {
        vertices_.Append(reuse->vertices.data(), count);
        AddIndices(mesh, base, batch);
        return;
    }
    const Placement place(toPixels, fringeWidth);
    const VertexShade* shades = ShadesFor(mesh, key, place, reuse, shades_);
    RenderVertex* out = vertices_.Grow(count);
    PlaceVertices(mesh.vertices.data(), shades, count, place, out);
    if (reuse) {
        // Without keepPixels they are kept once the mesh comes twice in a row the same (a
        // pickup waiting in place), and dropped as soon as it moves.
        if (keep || reuse->pixelsKey == key)
            reuse->vertices.assign(out, out + count);
        else
            reuse->vertices.clear();
        reuse->pixelsKey = key;
    }
    AddIndices(mesh, base, batch);
}

void DrawList::AddRects(std::span<const SoftRect> rects, const Affine2& toPixels,
                        const Color& color) {
    if (rects.empty() || color.a <= 0) return;
    // FillRect's rectangle on the unit square tells each vertex's corner, fringe and whether
    // it is the clear outer one; their pushes in pixels are the same for every rectangle.
    static const Mesh unit = [] {
        Mesh m;
        Shapes::FillRect(m, Bounds2::FromMinMax({0, 0}, {1, 1}), Color::White());
        return m;
    }();
    struct Corner {
        bool maxX, maxY, clear;
        Vec2 fringe;
    } corners[8];
    const size_t perRect = unit.vertices.size(), indicesPerRect = unit.indices.size();
    const Placement place(toPixels, fringeWidth);
    // Sides long enough and short enough that FillRect writes them as its axis rectangle.
    bool axis = place.similar && perRect <= std::size(corners);
    for (size_t i = 0; axis && i < rects.size(); ++i) {
        const Vec2 size = rects[i].rect.max - rects[i].rect.min;
        axis = size.x > 1e-6f && size.y > 1e-6f && size.x < 1e18f && size.y < 1e18f;
    }
    if (!axis) {
        rects_.Clear();
        for (const SoftRect& r : rects)
            Shapes::FillRect(rects_, r.rect, r.color);
        AddMesh(rects_, toPixels, color);
        return;
    }
    for (size_t k = 0; k < perRect; ++k) {
        const MeshVertex& v = unit.vertices[k];
        corners[k] = {v.position.x > 0, v.position.y > 0, !(v.color.a > 0), v.fringe};
    }

    stillOpen_ = false;
    Batch& batch = BatchFor(nullptr);
    const uint32_t base = static_cast<uint32_t>(vertices_.size()) - batch.firstVertex;
    RenderVertex* out = vertices_.Grow(rects.size() * perRect);
    uint32_t* idx = indices_.Grow(rects.size() * indicesPerRect);
    for (size_t r = 0; r < rects.size(); ++r) {
        const Bounds2& box = rects[r].rect;
        const Color& c = rects[r].color;
        const float coverage =
            place.Coverage(0.5f * std::min(box.max.x - box.min.x, box.max.y - box.min.y));
        const Rgba8 filled = TintedBytes(c, color, coverage);
        const Rgba8 clear = TintedBytes(c.WithAlpha(0), color, coverage);
        const float filledNudge = c.a > 0 ? coverage : 1.0f;
        const Vec2 at[2][2] = {{toPixels.Apply(box.min), toPixels.Apply({box.min.x, box.max.y})},
                               {toPixels.Apply({box.max.x, box.min.y}), toPixels.Apply(box.max)}};
        for (size_t k = 0; k < perRect; ++k) {
            const Corner& q = corners[k];
            out[k] = {place.Push(at[q.maxX][q.maxY], q.fringe, q.clear ? 1.0f : filledNudge),
                      q.clear ? clear : filled,
                      {}};
        }
        const uint32_t first = base + static_cast<uint32_t>(r * perRect);
        for (size_t k = 0; k < indicesPerRect; ++k)
            idx[k] = first + unit.indices[k];
        out += perRect;
        idx += indicesPerRect;
    }
    Count(rects.size() * perRect, rects.size() * indicesPerRect, batch);
}

void DrawList::AddIndices(const Mesh& mesh, uint32_t base, Batch& batch) {
    uint32_t* idx = indices_.Grow(mesh.indices.size());
    for (uint32_t i : mesh.indices)
        *idx++ = base + i;
    Count(mesh.vertices.size(), mesh.indices.size(), batch);
}

void DrawList::Count(size_t vertexCount, size_t indexCount, Batch& batch) {
    batch.vertexCount += static_cast<uint32_t>(vertexCount);
    batch.indexCount += static_cast<uint32_t>(indexCount);
    ++stats_.meshes;
    stats_.triangles += static_cast<int>(indexCount / 3);
    stats_.vertices += static_cast<int>(vertexCount);
    stats_.uploadBytes += static_cast<int>(indexCount) * (batch.texture ? 20 : 12);
}

namespace {
// An overlay as the device blends it: its colour and alpha in bytes.
struct Overlay {
    Rgba8 bytes;
    float alpha;
    explicit Overlay(Color c) : bytes(ToRgba8(c)), alpha(float(bytes.a) * (1.0f / 255.0f)) {}
    float Over(float beneath, uint8_t channel) const {
        return beneath * (1 - alpha) + float(channel) * alpha;
    }
};

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// Vertex colours under the overlays, in order.
void FoldInto(RenderVertex* vertices, size_t count, std::span<const Color> overlays) {
    for (const Color& c : overlays) {
        const Overlay o(c);
        uint8_t table[3][256]; // each channel's bytes under the overlay
        for (int i = 0; i < 256; ++i) {
            table[0][i] = uint8_t(std::min(o.Over(float(i), o.bytes.r) + 0.5f, 255.0f));
            table[1][i] = uint8_t(std::min(o.Over(float(i), o.bytes.g) + 0.5f, 255.0f));
            table[2][i] = uint8_t(std::min(o.Over(float(i), o.bytes.b) + 0.5f, 255.0f));
        }
        for (size_t k = 0; k < count; ++k) {
            Rgba8& v = vertices[k].color;
            v = {table[0][v.r], table[1][v.g], table[2][v.b], v.a};
        }
    }
}
} // namespace

struct DrawList::KeptPicture {
    std::shared_ptr<RenderDevice*> device; // the target's owner, while alive
    TextureId target = kNoTexture;
    Vec2i size;
    bool valid = false;         // the target shows meshes over clear
    bool worth = false;         // the meshes fill more than the picture's quad does
    bool targetRefused = false; // the device has no targets
    Color clear;
    float keepOver = 0;
    std::vector<Color> folds;
    std::vector<StillKey> meshes; // the still bottom last seen
    DrawList list;                // builds the picture's vertices
    DrawList beneath;             // and the still bottom again inside FoldOverlayAround's square

    void DropTarget() {
        if (device && *device && target != kNoTexture) (*device)->DestroyTexture(target);
        target = kNoTexture;
        valid = false;
    }
    void Release() {
        DropTarget();
        device.reset();
        meshes.clear();
        targetRefused = false;
    }
    ~KeptPicture() { Release(); }
};

void DrawList::SubmitStill(RenderDevice& device) {
    if (!kept_) kept_ = std::make_shared<KeptPicture>();
    KeptPicture& kept = *kept_;
    const Vec2i size = device.OutputSize();
    if (kept.device != device.lifetime() || !(kept.size == size)) {
        kept.Release();
        kept.device = device.lifetime();
        kept.size = size;
    }

    // The whole output, texel for texel.
    auto drawPicture = [&] {
        const float w = float(size.x), h = float(size.y);
        const RenderVertex quad[4] = {
            {{0, 0}, {}, {0, 0}}, {{w, 0}, {}, {1, 0}}, {{w, h}, {}, {1, 1}}, {{0, h}, {}, {0, 1}}};
        static constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
        device.DrawTriangles(quad, 4, kQuad, 6, kept.target);
        ++stats_.batches;
        stats_.uploadBytes += 6 * 20;
    };
    const Color clear = Folded(stillClear_);
    const bool same =
        kept.clear == clear && kept.folds == folds_ && kept.keepOver == stillKeepOver_ &&
        kept.meshes.size() == still_.size() &&
        std::memcmp(kept.meshes.data(), still_.data(), still_.size() * sizeof(StillKey)) == 0;
    if (same && kept.valid) {
        drawPicture();
        return;
    }
    if (!same) {
        // Drawn each frame, the meshes fill their own pixels; kept, the quad fills the output.
        auto onOutput = [&](const StillKey& m) {
            const PixelRect output{0, 0, size.x, size.y};
            return m.clipped ? Intersect(m.clip, output) : output;
        };
        double filled = 0;
        for (const StillKey& m : still_)
            filled += CoveredArea(*m.key.mesh, m.key.toPixels, onOutput(m));
        kept.worth = filled >= double(stillKeepOver_) * size.x * size.y;
        kept.meshes = still_;
        kept.clear = clear;
        kept.folds = folds_;
        kept.keepOver = stillKeepOver_;
        kept.valid = false;
    }
    if (!kept.worth)
        kept.DropTarget();
    else if (kept.target == kNoTexture && !kept.targetRefused && size.x > 0 && size.y > 0)
        kept.targetRefused = (kept.target = device.CreateTarget(size.x, size.y)) == kNoTexture;

    DrawList& build = kept.list;
    build.Clear();
    for (size_t i = 0; i < still_.size(); ++i) {
        const StillKey& m = still_[i];
        if (m.clipped)
            build.SetClipRect(m.clip);
        else
            build.ClearClipRect();
        build.fringeWidth = m.key.fringeWidth;
        build.AddMesh(*m.key.mesh, m.key.toPixels, m.key.color, nullptr, stillReuse_[i]);
    }
    FoldInto(build.vertices_.data(), build.vertices_.size(), folds_);
    kept.valid = kept.target != kNoTexture && device.BeginTarget(kept.target, clear);
    build.Submit(device);
    if (kept.valid) {
        device.EndTarget();
        drawPicture();
    }
    AddStats(build.stats());
}

void DrawList::AddStats(const RenderStats& b) {
    stats_.meshes += b.meshes;
    stats_.triangles += b.triangles;
    stats_.vertices += b.vertices;
    stats_.batches += b.batches;
    stats_.uploadBytes += b.uploadBytes;
}

void DrawList::SubmitBeneathSquare(RenderDevice& device) {
    squareFolds_ = folds_;
    squareFolds_.erase(squareFolds_.begin() + std::ptrdiff_t(squareFold_));
    device.SetClipRect(&square_);
    RenderVertex clear{{}, ToRgba8(stillClear_), {}};
    FoldInto(&clear, 1, squareFolds_);
    const float x0 = float(square_.x), y0 = float(square_.y);
    const float x1 = float(square_.x + square_.w), y1 = float(square_.y + square_.h);
    const RenderVertex quad[4] = {{{x0, y0}, clear.color, {}},
                                  {{x1, y0}, clear.color, {}},
                                  {{x1, y1}, clear.color, {}},
                                  {{x0, y1}, clear.color, {}}};
    static constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    device.DrawTriangles(quad, 4, kQuad, 6, kNoTexture);
    ++stats_.batches;
    stats_.uploadBytes += 6 * 12;
    if (!still_.empty() && kept_) {
        DrawList& build = kept_->beneath;
        build.Clear();
        for (size_t i = 0; i < still_.size(); ++i) {
            const StillKey& m = still_[i];
            build.SetClipRect(m.clipped ? Intersect(m.clip, square_) : square_);
            build.fringeWidth = m.key.fringeWidth;
            build.AddMesh(*m.key.mesh, m.key.toPixels, m.key.color, nullptr, stillReuse_[i]);
        }
        FoldInto(build.vertices_.data(), build.vertices_.size(), squareFolds_);
        build.Submit(device);
        AddStats(build.stats());
    }
    device.SetClipRect(nullptr);
}

void DrawList::Submit(RenderDevice& device) {
    stillOpen_ = false;
    if (!still_.empty()) SubmitStill(device);
    bool deviceClipped = false;
    PixelRect deviceClip;
    for (size_t i = 0; i <= batches_.size(); ++i) {
        if (i == squareBatch_ && squareFold_ != SIZE_MAX) {
            SubmitBeneathSquare(device);
            deviceClipped = false;
        }
        if (i == batches_.size()) break;
        const Batch& b = batches_[i];
        if (b.indexCount == 0) continue;
        if (b.clipped != deviceClipped || (b.clipped && !(b.clip == deviceClip))) {
            device.SetClipRect(b.clipped ? &b.clip : nullptr);
            deviceClipped = b.clipped;
            deviceClip = b.clip;
        }
        TextureId tex = b.texture ? b.texture->Bind(device) : kNoTexture;
        device.DrawTriangles(vertices_.data() + b.firstVertex, static_cast<int>(b.vertexCount),
                             indices_.data() + b.firstIndex, static_cast<int>(b.indexCount), tex);
        ++stats_.batches;
    }
    if (deviceClipped) device.SetClipRect(nullptr);
}

Color DrawList::Folded(Color beneath) const {
    if (folds_.empty()) return beneath;
    // In bytes, as the device clears with it: the same as the overlay blended over the clear.
    RenderVertex v{{}, ToRgba8(beneath), {}};
    FoldInto(&v, 1, folds_);
    return {v.color.r / 255.0f, v.color.g / 255.0f, v.color.b / 255.0f, beneath.a};
}

bool DrawList::CanFold() const {
    if (!foldAllowed_) return false;
    for (const Batch& b : batches_)
        if (b.texture && b.texture->format() != TextureFormat::Alpha8) return false;
    return true;
}

bool DrawList::FoldOverlay(Color overlay) {
    if (!CanFold()) return false;
    if (ToRgba8(overlay).a == 0) return true;
    folds_.push_back(overlay); // the still bottom takes them all when it is built
    FoldInto(vertices_.data(), vertices_.size(), {&folds_.back(), 1});
    return true;
}

bool DrawList::FoldOverlayAround(Color overlay, const PixelRect& square) {
    if (squareFold_ != SIZE_MAX || square.w <= 0 || square.h <= 0 || !CanFold()) return false;
    // A drawn clear blends like the device's only when opaque.
    if (ToRgba8(stillClear_).a != 255 || ToRgba8(overlay).a == 0) return false;
    const size_t queued = vertices_.size(), batches = batches_.size();
    squareFold_ = folds_.size();
    squareBatch_ = batches;
    square_ = square;
    // Everything queued so far again, clipped to the square and left unfolded.
    for (size_t i = 0; i < batches; ++i) {
        const Batch b = batches_[i];
        const PixelRect clip = b.clipped ? Intersect(b.clip, square) : square;
        if (b.indexCount == 0 || clip.w == 0 || clip.h == 0) continue;
        const uint32_t firstVertex = uint32_t(vertices_.size()),
                       firstIndex = uint32_t(indices_.size());
        RenderVertex* v = vertices_.Grow(b.vertexCount);
        std::memcpy(static_cast<void*>(v), vertices_.data() + b.firstVertex,
                    b.vertexCount * sizeof(RenderVertex));
        uint32_t* idx = indices_.Grow(b.indexCount);
        std::memcpy(idx, indices_.data() + b.firstIndex, b.indexCount * sizeof(uint32_t));
        batches_.push_back(
            {b.texture, true, clip, firstVertex, b.vertexCount, firstIndex, b.indexCount});
        stats_.triangles += int(b.indexCount / 3);
        stats_.vertices += int(b.vertexCount);
        stats_.uploadBytes += int(b.indexCount) * (b.texture ? 20 : 12);
    }
    folds_.push_back(overlay);
    FoldInto(vertices_.data(), queued, {&folds_.back(), 1});
    return true;
}
