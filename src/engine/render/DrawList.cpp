#include "engine/render/DrawList.hpp"

#include "engine/render/CoveredArea.hpp"
#include "engine/render/Texture.hpp"

#include <algorithm>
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
} // namespace

void DrawList::Clear() {
    vertices_.Clear();
    indices_.Clear();
    batches_.clear();
    clipped_ = false;
    stats_ = {};
    stillOpen_ = false;
    still_.clear();
    foldAllowed_ = false;
    folds_.clear();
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

DrawList::Batch& DrawList::BatchFor(const Texture* texture) {
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        if (last.texture == texture && last.clipped == clipped_ &&
            (!clipped_ || last.clip == clip_))
            return last;
    }
    batches_.push_back({texture, clipped_, clip_, static_cast<uint32_t>(vertices_.size()), 0,
                        static_cast<uint32_t>(indices_.size()), 0});
    return batches_.back();
}

namespace {
bool SameAffine(const Affine2& x, const Affine2& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}
} // namespace

void DrawList::AddMesh(const Mesh& mesh, const Affine2& toPixels, const Color& color,
                       const Texture* texture, DrawnVertices* reuse) {
    if (mesh.indices.empty() || color.a <= 0) return;
    if (stillOpen_) {
        if (reuse && reuse->keepPixels && !texture) {
            still_.push_back({&mesh, mesh.revision, mesh.vertices.size(), toPixels, color, reuse,
                              clipped_, clip_, fringeWidth});
            return;
        }
        stillOpen_ = false;
    }
    Batch& batch = BatchFor(texture);
    const uint32_t base = static_cast<uint32_t>(vertices_.size()) - batch.firstVertex;
    if (reuse && reuse->keepPixels && reuse->mesh == &mesh && reuse->revision == mesh.revision &&
        reuse->vertexCount == mesh.vertices.size() && SameAffine(reuse->toPixels, toPixels) &&
        reuse->color == color && reuse->fringeWidth == fringeWidth) {
        vertices_.Append(reuse->vertices.data(), reuse->vertices.size());
        AddIndices(mesh, base, batch);
        return;
    }

    // Fringe directions are normals: they go through the inverse transpose of the linear part
    // (sign kept so mirrored transforms still push outwards), then get their pixel length back.
    Vec2 col0 = toPixels.ApplyVector({1, 0}), col1 = toPixels.ApplyVector({0, 1});
    float det = col0.x * col1.y - col1.x * col0.y;
    float sign = det < 0 ? -1.0f : 1.0f;
    float nxx = col1.y * sign, nxy = -col0.y * sign, nyx = -col1.x * sign, nyy = col0.x * sign;

    const float absDet = std::fabs(det), uniformScale = std::sqrt(absDet);
    const float halfPixel = 0.5f * fringeWidth;

    RenderVertex* out = vertices_.Grow(mesh.vertices.size());
    const RenderVertex* first = out;
    const float len0 = col0.LengthSquared(), len1 = col1.LengthSquared();
    const bool similar = absDet > 0 &&
                         std::fabs(col0.x * col1.x + col0.y * col1.y) <= 1e-5f * len0 &&
                         std::fabs(len0 - len1) <= 1e-5f * len0;
    if (similar) {
        // Rotation, mirror and one scale: every normal keeps its length times uniformScale, so the
        // fringe's nudge is the direction turned (no square root per vertex).
        const float k = fringeWidth / uniformScale;
        const float mxx = nxx * k, mxy = nxy * k, myx = nyx * k, myy = nyy * k;
        const size_t count = mesh.vertices.size();
        const MeshVertex* in = mesh.vertices.data();
        // Every vertex at least half a pixel across is fully covered at any such scale: shades
        // made at one of them hold for all (the product rounds monotonically in the width).
        auto sameScale = [&](const DrawnVertices& r) {
            return r.shadedScale == uniformScale ||
                   (r.shadedWhole && r.shadedThinnest * uniformScale >= halfPixel);
        };
        if (reuse && !(reuse->shadedMesh == &mesh && reuse->shadedRevision == mesh.revision &&
                       reuse->shadedCount == count && reuse->shadedColor == color &&
                       reuse->shadedFringe == fringeWidth && sameScale(*reuse))) {
            reuse->shades.resize(count);
            const float toCoverage = halfPixel > 0 ? 1.0f / halfPixel : 0.0f;
            float thinnest = std::numeric_limits<float>::infinity();
            for (size_t i = 0; i < count; ++i) {
                const MeshVertex& v = in[i];
                float across = v.halfWidth * uniformScale;
                float coverage = across > 0 && across < halfPixel ? across * toCoverage : 1.0f;
                reuse->shades[i] = {TintedBytes(v.color, color, coverage),
                                    v.color.a > 0 ? coverage : 1.0f};
                if (v.halfWidth > 0) thinnest = std::min(thinnest, v.halfWidth);
            }
            reuse->shadedMesh = &mesh;
            reuse->shadedRevision = mesh.revision;
            reuse->shadedCount = count;
            reuse->shadedColor = color;
            reuse->shadedScale = uniformScale;
            reuse->shadedFringe = fringeWidth;
            reuse->shadedThinnest = thinnest;
            reuse->shadedWhole = thinnest * uniformScale >= halfPixel;
        }
        if (reuse) {
            const DrawnVertices::Shade* shade = reuse->shades.data();
            size_t i = 0;
#if defined(__SSE2__)
            // Two vertices at a time, lanes (x, y) of each: the same products and sums in the
            // same order as the loop below, so the same bits.
            const __m128 ac = _mm_setr_ps(toPixels.a, toPixels.c, toPixels.a, toPixels.c);
            const __m128 bd = _mm_setr_ps(toPixels.b, toPixels.d, toPixels.b, toPixels.d);
            const __m128 t = _mm_setr_ps(toPixels.tx, toPixels.ty, toPixels.tx, toPixels.ty);
            const __m128 m1 = _mm_setr_ps(mxx, mxy, mxx, mxy);
            const __m128 m2 = _mm_setr_ps(myx, myy, myx, myy);
            for (; i + 1 < count; i += 2) {
                const MeshVertex& v0 = in[i];
                const MeshVertex& v1 = in[i + 1];
                __m128 pos = _mm_loadh_pi(
                    _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v0.position)),
                    reinterpret_cast<const __m64*>(&v1.position));
                __m128 fr = _mm_loadh_pi(
                    _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v0.fringe)),
                    reinterpret_cast<const __m64*>(&v1.fringe));
                __m128 x = _mm_shuffle_ps(pos, pos, _MM_SHUFFLE(2, 2, 0, 0));
                __m128 y = _mm_shuffle_ps(pos, pos, _MM_SHUFFLE(3, 3, 1, 1));
                __m128 fx = _mm_shuffle_ps(fr, fr, _MM_SHUFFLE(2, 2, 0, 0));
                __m128 fy = _mm_shuffle_ps(fr, fr, _MM_SHUFFLE(3, 3, 1, 1));
                __m128 nudge = _mm_setr_ps(shade[i].nudge, shade[i].nudge, shade[i + 1].nudge,
                                           shade[i + 1].nudge);
                __m128 p = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ac, x), _mm_mul_ps(bd, y)), t);
                __m128 n = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(m1, fx), _mm_mul_ps(m2, fy)), nudge);
                p = _mm_add_ps(p, n);
                _mm_storel_pi(reinterpret_cast<__m64*>(&out[i].position), p);
                _mm_storeh_pi(reinterpret_cast<__m64*>(&out[i + 1].position), p);
                out[i].color = shade[i].color;
                out[i].uv = v0.uv;
                out[i + 1].color = shade[i + 1].color;
                out[i + 1].uv = v1.uv;
            }
#endif
            for (; i < count; ++i) {
                const MeshVertex& v = in[i];
                const float nudge = shade[i].nudge;
                Vec2 p = toPixels.Apply(v.position);
                p.x += (mxx * v.fringe.x + myx * v.fringe.y) * nudge;
                p.y += (mxy * v.fringe.x + myy * v.fringe.y) * nudge;
                out[i].position = p;
                out[i].color = shade[i].color;
                out[i].uv = v.uv;
            }
        } else {
            const float toCoverage = halfPixel > 0 ? 1.0f / halfPixel : 0.0f;
            for (size_t i = 0; i < count; ++i) {
                const MeshVertex& v = in[i];
                float across = v.halfWidth * uniformScale;
                float coverage = across > 0 && across < halfPixel ? across * toCoverage : 1.0f;
                float nudge = v.color.a > 0 ? coverage : 1.0f;
                Vec2 p = toPixels.Apply(v.position);
                p.x += (mxx * v.fringe.x + myx * v.fringe.y) * nudge;
                p.y += (mxy * v.fringe.x + myy * v.fringe.y) * nudge;
                out[i].position = p;
                out[i].color = TintedBytes(v.color, color, coverage);
                out[i].uv = v.uv;
            }
        }
    } else {
        for (const MeshVertex& v : mesh.vertices) {
            Vec2 p = toPixels.Apply(v.position);
            float across = v.halfWidth * uniformScale; // pixels from the part's middle to its edge
            float coverage = 1;
            if (v.fringe.x != 0 || v.fringe.y != 0) {
                Vec2 n{nxx * v.fringe.x + nyx * v.fringe.y, nxy * v.fringe.x + nyy * v.fringe.y};
                float len2 = n.LengthSquared();
                if (len2 > 0) {
                    float scale = std::sqrt(v.fringe.LengthSquared() / len2);
                    across = v.halfWidth * absDet * scale; // measured along the normal
                    if (across > 0 && across < halfPixel) coverage = across / halfPixel;
                    // Under a pixel thick, the filled rim stops at the middle instead of crossing
                    // it.
                    float nudge = v.color.a > 0 ? coverage : 1.0f;
                    p += n * (scale * fringeWidth * nudge);
                }
            } else if (across > 0 && across < halfPixel) {
                coverage = across / halfPixel;
            }
            Color c = v.color * color;
            c.a *= coverage; // a hairline shows by its coverage
            out->position = p;
            out->color = ToRgba8(c);
            out->uv = v.uv;
            ++out;
        }
    }
    if (reuse && reuse->keepPixels) {
        reuse->mesh = &mesh;
        reuse->revision = mesh.revision;
        reuse->vertexCount = mesh.vertices.size();
        reuse->toPixels = toPixels;
        reuse->color = color;
        reuse->fringeWidth = fringeWidth;
        reuse->vertices.assign(first, first + mesh.vertices.size());
    }
    AddIndices(mesh, base, batch);
}

void DrawList::AddIndices(const Mesh& mesh, uint32_t base, Batch& batch) {
    uint32_t* idx = indices_.Grow(mesh.indices.size());
    for (uint32_t i : mesh.indices)
        *idx++ = base + i;

    batch.vertexCount += static_cast<uint32_t>(mesh.vertices.size());
    batch.indexCount += static_cast<uint32_t>(mesh.indices.size());
    ++stats_.meshes;
    stats_.triangles += static_cast<int>(mesh.indices.size() / 3);
    stats_.vertices += static_cast<int>(mesh.vertices.size());
    stats_.uploadBytes += static_cast<int>(mesh.indices.size()) * (batch.texture ? 20 : 12);
}

bool DrawList::StillMesh::SameAs(const StillMesh& o) const {
    return mesh == o.mesh && revision == o.revision && vertexCount == o.vertexCount &&
           SameAffine(toPixels, o.toPixels) && color == o.color && clipped == o.clipped &&
           (!clipped || clip == o.clip) && fringeWidth == o.fringeWidth;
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
    std::vector<StillMesh> meshes; // the still bottom last seen
    DrawList list;                 // builds the picture's vertices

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
        std::equal(still_.begin(), still_.end(), kept.meshes.begin(),
                   [](const StillMesh& a, const StillMesh& b) { return a.SameAs(b); });
    if (same && kept.valid) {
        drawPicture();
        return;
    }
    if (!same) {
        // Drawn each frame, the meshes fill their own pixels; kept, the quad fills the output.
        auto onOutput = [&](const StillMesh& m) {
            if (!m.clipped) return PixelRect{0, 0, size.x, size.y};
            const int x0 = std::max(m.clip.x, 0), y0 = std::max(m.clip.y, 0);
            const int x1 = std::min(m.clip.x + m.clip.w, size.x);
            const int y1 = std::min(m.clip.y + m.clip.h, size.y);
            return PixelRect{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
        };
        double filled = 0;
        for (const StillMesh& m : still_)
            filled += CoveredArea(*m.mesh, m.toPixels, onOutput(m));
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
    for (const StillMesh& m : still_) {
        if (m.clipped)
            build.SetClipRect(m.clip);
        else
            build.ClearClipRect();
        build.fringeWidth = m.fringeWidth;
        build.AddMesh(*m.mesh, m.toPixels, m.color, nullptr, m.reuse);
    }
    FoldInto(build.vertices_.data(), build.vertices_.size(), folds_);
    kept.valid = kept.target != kNoTexture && device.BeginTarget(kept.target, clear);
    build.Submit(device);
    if (kept.valid) {
        device.EndTarget();
        drawPicture();
    }
    const RenderStats& b = build.stats();
    stats_.meshes += b.meshes;
    stats_.triangles += b.triangles;
    stats_.vertices += b.vertices;
    stats_.batches += b.batches;
    stats_.uploadBytes += b.uploadBytes;
}

void DrawList::Submit(RenderDevice& device) {
    stillOpen_ = false;
    if (!still_.empty()) SubmitStill(device);
    bool deviceClipped = false;
    PixelRect deviceClip;
    for (const Batch& b : batches_) {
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

bool DrawList::FoldOverlay(Color overlay) {
    if (!foldAllowed_) return false;
    for (const Batch& b : batches_)
        if (b.texture && b.texture->format() != TextureFormat::Alpha8) return false;
    if (ToRgba8(overlay).a == 0) return true;
    folds_.push_back(overlay); // the still bottom takes them all when it is built
    FoldInto(vertices_.data(), vertices_.size(), {&folds_.back(), 1});
    return true;
}
