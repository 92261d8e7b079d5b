/*
 * Sends a shared mesh, or the level that suits its size on screen, to the draw list. CullBounds
 * stores the world matrix with its pass number, and a Draw in that same pass reuses it instead of
 * asking the node again. The level last chosen is remembered as well.
 */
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
    return TransformBounds(LocalBounds(), culledWorld_);
}

const Mesh& MeshRenderer::LevelFor(float pixelsPerUnit) {
    // An unchanged source and scale skip the logarithm and the search through the levels.
    if (levels.get() != levelsOf_ || pixelsPerUnit != levelScale_) {
        levelsOf_ = levels.get();
        levelScale_ = pixelsPerUnit;
        level_ = &levels->At(pixelsPerUnit);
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
