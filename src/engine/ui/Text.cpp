/*
 * Lays out a text as a glyph mesh at one of a few baked sizes and draws it scaled to the size
 * wanted. Draw rebuilds the mesh only when the text, its format, the rect's size or the font's
 * atlas generation changes. Colours, opacity and the rect's position are applied on each draw, so
 * fading or moving a text keeps its mesh.
 */
#include "engine/ui/Text.hpp"

#include "engine/render/DrawList.hpp"
#include "engine/render/Drawable.hpp"
#include "engine/render/SceneFont.hpp"
#include "engine/render/Texture.hpp"

#include <cmath>

namespace {
// Glyphs are baked at a few sizes only: the font keeps a small number of atlases, and huge ones
// (a countdown's digits) are costly to bake and barely sharper than a scaled-up smaller one.
constexpr float kMaxBaked = 200; // pixels per em
// Whole pixels up to 48, at least 4, then multiples of 4 up to the cap: 30.4 bakes at 30, 101 at
// 100 and 300 at 200.
int BakedSize(float pixels) {
    float p = std::min(pixels, kMaxBaked);
    return p <= 48 ? std::max(4, int(std::lround(p))) : int(std::lround(p / 4)) * 4;
}
} // namespace

FontStyle Text::Style() const {
    FontStyle s = FontStyle::Normal;
    if (bold) s = s | FontStyle::Bold;
    if (italic) s = s | FontStyle::Italic;
    if (smallCaps) s = s | FontStyle::SmallCaps;
    return s;
}

Font* Text::ActiveFont() const {
    return font ? font.get() : SceneFont::Of(scene());
}

void Text::Draw(DrawList& list, const Affine2& toPixels, const Bounds2& rect, float scale,
                float alpha) {
    Color tint = color.WithAlpha(color.a * alpha);
    Color shadow = shadowColor.WithAlpha(shadowColor.a * alpha);
    // A clear text with a shadow still draws its shadow.
    if (text.empty() || fontSize <= 0 || (tint.a <= 0 && shadow.a <= 0)) return;
    Font* f = ActiveFont();
    if (!f) return;
    Vec2 size = rect.Size();
    const float target = fontSize * scale;
    // The atlas generation counts as well, since the mesh refers to glyph places in the atlas it
    // was built with.
    const bool same = key_.text == text && key_.pixels == target && key_.size == size &&
                      key_.lineSpacing == lineSpacing && key_.style == Style() &&
                      key_.align == align && key_.verticalAlign == verticalAlign &&
                      key_.wrap == wrap && key_.shrink == shrinkToFit &&
                      atlasGeneration_ == f->AtlasGeneration();
    if (!same) {
        // Holds the size asked for, not the shrunk one; otherwise a shrunk text would never match
        // its key and would be rebuilt every frame.
        Key key{text, target, lineSpacing, size, Style(), align, verticalAlign, wrap, shrinkToFit};
        float pixels = key.pixels;
        TextFormat format;
        format.style = key.style;
        format.align = align;
        format.verticalAlign = verticalAlign;
        format.lineSpacing = lineSpacing;
        if (shrinkToFit && size.x > 0 && size.y > 0) {
            format.size = pixels;
            format.wrapWidth = wrap ? size.x : 0;
            // Gives 1 when the block fits, or else the tighter ratio: a 400 by 50 block in a 200
            // by 40 rect gives 0.5. It leaves format.size at the last size tried, so that is set
            // again before the build.
            auto fits = [&](float px) {
                format.size = px;
                Vec2 block = f->Measure(text, format);
                return std::min(block.x > size.x ? size.x / block.x : 1.0f,
                                block.y > size.y ? size.y / block.y : 1.0f);
            };
            const float fit = fits(pixels);
            if (wrap && fit < 1) {
                // Wrapped lines break afresh at every size: the largest size that fits, not
                // the one that fits the lines as they broke at the full size.
                float lo = pixels * fit, hi = pixels;
                // Eight halvings narrow the gap to 1/256 of its start: between 40 and 80 pixels
                // that is about 0.16. Taking lo afterwards avoids ending on a size that was found
                // too big.
                for (int i = 0; i < 8; ++i) {
                    const float mid = (lo + hi) / 2;
                    (fits(mid) >= 1 ? lo : hi) = mid;
                }
                pixels = lo;
            } else {
                pixels *= fit;
            }
        }
        int baked = BakedSize(pixels);
        // Layout happens in baked units and is scaled back when drawn: 300 pixels baked at 200
        // gives 1.5, so a 600 pixel rect wraps at 400.
        meshScale_ = pixels / float(baked);
        format.size = float(baked);
        format.wrapWidth = wrap ? size.x / meshScale_ : 0;
        mesh_.Clear();
        atlas_ = f->Build(text, format, Bounds2::FromMinMax({}, size / meshScale_), Color::White(),
                          mesh_);
        key_ = std::move(key);
        // Read after Build, so a change that baking itself makes to the generation does not force
        // another rebuild next frame.
        atlasGeneration_ = f->AtlasGeneration();
        drawnPixels_ = pixels;
        inkBounds_ = mesh_.Empty()
                         ? Bounds2::FromMinMax({}, {})
                         : TransformBounds(mesh_.Bounds(),
                                           Affine2::TRS(rect.min, 0, {meshScale_, meshScale_}));
    }
    if (!atlas_ || mesh_.Empty()) return;
    Affine2 place = toPixels * Affine2::TRS(rect.min, 0, {meshScale_, meshScale_});
    // Added before the text so that it lies beneath, with its own record of drawn vertices because
    // its place and colour differ.
    if (shadow.a > 0) {
        Affine2 shifted =
            Affine2::TRS({shadowOffset.x * scale, -shadowOffset.y * scale}, 0, {1, 1});
        Affine2 shadowPlace =
            toPixels * shifted * Affine2::TRS(rect.min, 0, {meshScale_, meshScale_});
        list.AddMesh(mesh_, shadowPlace, shadow, atlas_.get(), &shadowDrawn_);
    }
    if (tint.a > 0) list.AddMesh(mesh_, place, tint, atlas_.get(), &drawn_);
}
