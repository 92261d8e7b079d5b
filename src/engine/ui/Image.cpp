/*
 * Turns an image's settings into white triangles and hands them to the draw list tinted with the
 * image's colour. Draw compares the settings, size and scale with those of the last build and
 * calls Rebuild only when one differs, so a widget that holds still reuses its mesh. The mesh
 * starts at the origin; position, colour, opacity and shadow are applied on each draw, so changing
 * those costs no rebuild.
 */
#include "engine/ui/Image.hpp"

#include "engine/Log.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/ui/Pictures.hpp"

#include <cmath>

namespace {
// The outline of a rounded rect, corner by corner (clockwise on screen).
std::vector<Vec2> RoundedOutline(const Bounds2& b, float r) {
    std::vector<Vec2> points;
    // A real corner gets 11 points, 44 in all; with a radius of half a pixel or less each corner
    // is a single point.
    const int steps = r > 0.5f ? 10 : 0;
    const Vec2 centres[4] = {{b.max.x - r, b.min.y + r},
                             {b.max.x - r, b.max.y - r},
                             {b.min.x + r, b.max.y - r},
                             {b.min.x + r, b.min.y + r}};
    for (int c = 0; c < 4; ++c) {
        float start = -90.0f + 90.0f * float(c);
        for (int i = 0; i <= steps; ++i) {
            // The max keeps the division from being 0 / 0 when the corner is a single point.
            float a = (start + 90.0f * float(i) / float(std::max(steps, 1))) * kDeg2Rad;
            points.push_back(centres[c] + Vec2{std::cos(a), std::sin(a)} * r);
            if (steps == 0) break;
        }
    }
    return points;
}
} // namespace

void Image::SetPicture(std::string name) {
    shape = ImageShape::Picture;
    picture = std::move(name);
}

void Image::Rebuild(Vec2 size, float scale) {
    built_.Clear();
    Bounds2 box = Bounds2::FromMinMax({0, 0}, size);
    // Capped at half the shorter side so opposite corners never overlap: radius 50 in a 200 by 60
    // rect becomes 30, a pill.
    float r = std::min(radius * scale, std::min(size.x, size.y) * 0.5f);
    float line = std::min(thickness * scale, std::min(size.x, size.y) * 0.5f);
    Vec2 centre = box.Center();
    float circle = std::min(size.x, size.y) * 0.5f;
    switch (shape) {
    case ImageShape::Rect:
        Shapes::FillRect(built_, box, Color::White());
        break;
    case ImageShape::RoundedRect:
        if (r > 0.5f)
            Shapes::FillRoundedRect(built_, box, r, Color::White());
        else
            Shapes::FillRect(built_, box, Color::White());
        break;
    case ImageShape::Circle:
        Shapes::FillCircle(built_, centre, circle, Color::White());
        break;
    case ImageShape::Ring:
    case ImageShape::Hole: {
        const float inner = shape == ImageShape::Hole ? r : std::max(0.0f, circle - line);
        if (shape == ImageShape::Hole)
            Shapes::FillRectWithHole(built_, box, centre, inner, Color::White());
        else
            Shapes::FillRing(built_, centre, inner, circle, Color::White());
        if (feather > 0)
            Shapes::FillRingGradient(built_, centre, inner - feather * scale, inner,
                                     Color::White().WithAlpha(0), Color::White());
        break;
    }
    case ImageShape::Frame: {
        // The line runs along the middle of the frame, so the frame fills the rect exactly.
        Bounds2 mid = box.Expanded(-line * 0.5f);
        // The middle of the line turns half a line inside the outer edge: corner radius 20 with a
        // line of 8 gives 16, and the stroke's outer half brings it back to 20.
        float mr = std::max(0.0f, r - line * 0.5f);
        Shapes::StrokePolyline(built_, RoundedOutline(mid, mr), line, Color::White(),
                               Shapes::LineCap::Butt, true);
        break;
    }
    case ImageShape::Picture: {
        Bounds2 target = box;
        if (preserveAspect) target = Bounds2::FromCenterSize(centre, {circle * 2, circle * 2});
        if (mesh) {
            // The shared mesh is copied, then only the copy is stretched: x 0.25 in a target from
            // 50 to 150 lands at 75.
            built_.Append(*mesh);
            for (MeshVertex& v : built_.vertices)
                v.position = {target.min.x + v.position.x * (target.max.x - target.min.x),
                              target.min.y + v.position.y * (target.max.y - target.min.y)};
        } else if (!picture.empty() && !Pictures::Build(picture, built_, target)) {
            // Draw stores its key even after this failure, so an unknown name is not reported
            // again every frame while nothing changes.
            Log::Warning("no picture named \"" + picture + "\"");
        }
        break;
    }
    }
}

void Image::Draw(DrawList& list, const Affine2& toPixels, const Bounds2& rect, float scale,
                 float alpha) {
    Vec2 size = rect.Size();
    if (size.x <= 0 || size.y <= 0 || color.a * alpha <= 0) return;
    // The square root of the area scale is the length scale: a threefold zoom has determinant 9,
    // giving 3. The absolute value allows for mirrored transforms.
    const float detail = std::sqrt(std::fabs(toPixels.Determinant()));
    // A new detail alone forces a rebuild only if the recorded segment choices would come out
    // differently. The mesh is compared by address, so edits inside the same object go unnoticed.
    const bool same = key_.shape == shape && key_.size == size && key_.radius == radius &&
                      key_.thickness == thickness && key_.feather == feather &&
                      key_.scale == scale && key_.picture == picture && key_.mesh == mesh.get() &&
                      key_.preserveAspect == preserveAspect &&
                      (key_.detail == detail || cuts_.SameAt(detail));
    if (!same) {
        // Both objects must be alive while Rebuild runs: one sets the detail curves are cut for,
        // the other records the choices for the next comparison.
        Shapes::DetailScope scope(detail);
        Shapes::SegmentChoices::Recording recording(cuts_);
        Rebuild(size, scale);
        key_ = {shape, size,    radius,     thickness,      feather,
                scale, picture, mesh.get(), preserveAspect, detail};
    }
    Affine2 place = toPixels * Affine2::TRS(rect.min, 0, {1, 1});
    if (shadowColor.a > 0) {
        // The offset is written y up but layout pixels run y down, hence the minus: -8 at scale
        // 1.5 moves the shadow 12 pixels down.
        Affine2 shifted =
            Affine2::TRS({shadowOffset.x * scale, -shadowOffset.y * scale}, 0, {1, 1});
        list.AddMesh(built_, toPixels * shifted * Affine2::TRS(rect.min, 0, {1, 1}),
                     shadowColor.WithAlpha(shadowColor.a * alpha), nullptr, &shadowDrawn_);
    }
    list.AddMesh(built_, place, color.WithAlpha(color.a * alpha), nullptr, &drawn_);
}
