/*
 * Bakes a text's glyphs into a mesh in pixel units and draws that mesh scaled to the node. Draw
 * works out the em size on screen, rebuilds the mesh if the layout, the font's atlas or the
 * settled size has changed, and otherwise stretches the one it has. Measure keeps a separate cache
 * in the text's own units, which LocalBounds and WorldBounds build on, so bounds do not depend on
 * what was last baked.
 */
#include "engine/render/TextRenderer.hpp"

#include "engine/Node.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/SceneFont.hpp"
#include "engine/render/Texture.hpp"

namespace {
// Larger text is baked at this size and stretched the rest of the way.
constexpr int kMaxPixels = 512;
// While the on-screen size is changing (a scale tween), keep the glyphs unless the size moved
// this far; re-bake once it has held still for a couple of frames.
constexpr float kRebakeJump = 0.25f;
constexpr int kSettleFrames = 2;
} // namespace

TextRenderer::Layout TextRenderer::Current() const {
    return {text, size, lineSpacing, wrapWidth, style, align, verticalAlign};
}

bool TextRenderer::Matches(const Layout& l) const {
    return l.text == text && l.size == size && l.lineSpacing == lineSpacing &&
           l.wrapWidth == wrapWidth && l.style == style && l.align == align &&
           l.verticalAlign == verticalAlign;
}

Font* TextRenderer::ActiveFont() const {
    return font ? font.get() : SceneFont::Of(scene()); // lives as long as the scene
}

TextFormat TextRenderer::FormatAt(float emPixels) const {
    TextFormat f;
    f.size = emPixels;
    f.style = style;
    f.align = align;
    f.verticalAlign = verticalAlign;
    f.lineSpacing = lineSpacing;
    // Keeps the wrap width the same number of ems at any bake size: width 5 at size 0.5 is 10 ems,
    // so 400 pixels at 40 pixels per em.
    f.wrapWidth = size > 0 ? wrapWidth * emPixels / size : 0;
    return f;
}

Vec2 TextRenderer::Measure() const {
    // A measured size of 0 marks an empty cache.
    if (!Matches(measured_) || measured_.size == 0) {
        Font* f = ActiveFont();
        measured_ = Current();
        // Layout is linear in size, so measuring in the text's own units is exact enough.
        measuredSize_ = f && size > 0 ? f->Measure(text, FormatAt(size)) : Vec2{};
    }
    return measuredSize_;
}

Bounds2 TextRenderer::LocalBounds() const {
    Vec2 s = Measure();
    if (s.x <= 0 || s.y <= 0) return {};
    float left = align == TextAlign::Left ? 0 : align == TextAlign::Center ? -s.x / 2 : -s.x;
    float top = verticalAlign == TextVerticalAlign::Top      ? 0
                : verticalAlign == TextVerticalAlign::Middle ? -s.y / 2
                                                             : -s.y;
    // Layout runs y down; world space is y up.
    if (space == DrawSpace::World)
        return Bounds2::FromMinMax({left, -top - s.y}, {left + s.x, -top});
    return Bounds2::FromMinMax({left, top}, {left + s.x, top + s.y});
}

Bounds2 TextRenderer::WorldBounds() const {
    return TransformBounds(LocalBounds(), node().WorldMatrix());
}

void TextRenderer::Draw(DrawContext& context) {
    Font* f = ActiveFont();
    if (!f || text.empty() || size <= 0) return;
    Affine2 world = node().WorldMatrix();
    float bakeScale = world.UniformScale();
    // Takes the parent's scale, or 1 without a parent, so the node's own scale only stretches the
    // mesh.
    if (bakeUnscaled)
        bakeScale = node().parent() ? node().parent()->WorldMatrix().UniformScale() : 1.0f;
    float emPixels = size * context.pixelsPerUnit * bakeScale;
    if (emPixels < 1.0f) return; // too small to read
    int target = static_cast<int>(std::lround(emPixels));
    // Rounds to the nearest step, but never to 0: with a step of 8, 45 becomes 48 and 3 becomes 8.
    if (bakeStep > 1) target = std::max(bakeStep, (target + bakeStep / 2) / bakeStep * bakeStep);
    target = std::min(target, kMaxPixels);

    bool rebuild =
        !Matches(built_) || builtPixels_ == 0 || atlasGeneration_ != f->AtlasGeneration();
    if (!rebuild && target != builtPixels_) {
        // Restarts whenever the target moves, so a tween keeps stretching the old glyphs until the
        // size holds. A jump from 40 to 51 pixels is 27.5% and re-bakes at once.
        pendingFrames_ = target == pendingPixels_ ? pendingFrames_ + 1 : 0;
        pendingPixels_ = target;
        float jump = std::fabs(target - builtPixels_) / static_cast<float>(builtPixels_);
        rebuild = jump > kRebakeJump || pendingFrames_ >= kSettleFrames;
    }
    if (rebuild) {
        mesh_.Clear();
        // Baked in white, so colour and outline are applied as tints when drawing and changing
        // them needs no new bake.
        atlas_ = f->Build(text, FormatAt(static_cast<float>(target)), Bounds2::FromMinMax({}, {}),
                          Color::White(), mesh_);
        built_ = Current();
        // Read after Build, so a generation change during the build does not cause another rebuild
        // on the next draw.
        atlasGeneration_ = f->AtlasGeneration();
        builtPixels_ = target;
        pendingFrames_ = 0;
    }
    if (!atlas_ || mesh_.Empty()) return;
    // Mesh pixels back to the text's units (flipped for y-up world space).
    float k = size / builtPixels_;
    Affine2 local = Affine2::TRS({}, 0, {k, space == DrawSpace::World ? -k : k});
    Affine2 toPixels = context.view * world * local;
    if (outlineWidth > 0 && outlineColor.a > 0) {
        // Ems to mesh pixels: 0.05 at 40 pixels per em is 2. The copies reuse the glyph mesh,
        // shifted in 45-degree steps.
        const float d = outlineWidth * static_cast<float>(builtPixels_); // mesh pixels
        const Color rim = outlineColor.WithAlpha(outlineColor.a * color.a);
        for (int i = 0; i < 8; ++i) {
            Vec2 offset = Rotate({d, 0}, 45.0f * i);
            context.list.AddMesh(mesh_, toPixels * Affine2::TRS(offset, 0, {1, 1}), rim,
                                 atlas_.get());
        }
    }
    context.list.AddMesh(mesh_, toPixels, color, atlas_.get());
}
