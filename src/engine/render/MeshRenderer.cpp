#include "engine/render/MeshRenderer.hpp"

#include "engine/Node.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Texture.hpp"

#include <algorithm>
#include <cmath>

Color MeshRenderer::EffectiveColor() const {
    return (material ? material->color : Color::White()) * color;
}

Bounds2 MeshRenderer::LocalBounds() const {
    if (mesh.get() != boundsOf_) {
        boundsOf_ = mesh.get();
        localBounds_ = mesh ? mesh->Bounds() : Bounds2{};
    }
    return localBounds_;
}

Bounds2 MeshRenderer::WorldBounds() const {
    return TransformBounds(LocalBounds(), node().WorldMatrix());
}

Bounds2 MeshRenderer::CullBounds(uint32_t pass) {
    culledWorld_ = node().WorldMatrix();
    culledPass_ = pass;
    // The box round the turned box, from its centre and half size: a few roundings off the
    // corners' own, well inside the margin the renderer culls with.
    const Bounds2 local = LocalBounds();
    if (local.IsEmpty()) return local;
    const Affine2& m = culledWorld_;
    const Vec2 centre = m.Apply(local.Center()), half = (local.max - local.min) * 0.5f;
    const Vec2 reach{std::fabs(m.a) * half.x + std::fabs(m.b) * half.y,
                     std::fabs(m.c) * half.x + std::fabs(m.d) * half.y};
    return Bounds2::FromMinMax(centre - reach, centre + reach);
}

const Mesh& MeshRenderer::LevelFor(float pixelsPerUnit) {
    // Levels step up with the size, so every size between two that drew the same level draws
    // it too: creatures that breathe stay inside the span already seen.
    if (levels.get() == levelsOf_ && pixelsPerUnit >= levelLow_ && pixelsPerUnit <= levelHigh_)
        return *level_;
    const Mesh* level = &levels->At(pixelsPerUnit);
    if (levels.get() != levelsOf_ || level != level_ || !(pixelsPerUnit > 0) ||
        !std::isfinite(pixelsPerUnit)) {
        levelsOf_ = levels.get();
        level_ = level;
        levelLow_ = levelHigh_ = pixelsPerUnit;
    } else {
        levelLow_ = std::min(levelLow_, pixelsPerUnit);
        levelHigh_ = std::max(levelHigh_, pixelsPerUnit);
    }
    return *level_;
}

void MeshRenderer::Draw(DrawContext& context) {
    if (!mesh) return;
    // Pass 0 is also the initial culledPass_, so it must not count as a match before culledWorld_
    // has been filled.
    const bool culled = context.pass != 0 && context.pass == culledPass_;
    const Affine2 toPixels = context.view * (culled ? culledWorld_ : node().WorldMatrix());
    const Mesh* drawn = mesh.get();
    if (levels) {
        Vec2 x = toPixels.ApplyVector({1, 0}), y = toPixels.ApplyVector({0, 1});
        // The longer transformed axis decides: a 3 by 2 stretch asks for 3 pixels per unit.
        drawn = &LevelFor(std::sqrt(std::max(x.LengthSquared(), y.LengthSquared())));
    }
    drawn_.keepPixels = keepDrawnVertices;
    context.list.AddMesh(*drawn, toPixels, EffectiveColor(), texture.get(), &drawn_);
}
