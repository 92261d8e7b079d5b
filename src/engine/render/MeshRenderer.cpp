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

void MeshRenderer::Draw(DrawContext& context) {
    if (!mesh) return;
    const Affine2 toPixels = context.view * node().WorldMatrix();
    const Mesh* drawn = mesh.get();
    if (levels) {
        Vec2 x = toPixels.ApplyVector({1, 0}), y = toPixels.ApplyVector({0, 1});
        drawn = &levels->At(std::sqrt(std::max(x.LengthSquared(), y.LengthSquared())));
    }
    drawn_.keepPixels = keepDrawnVertices;
    context.list.AddMesh(*drawn, toPixels, EffectiveColor(), texture.get(), &drawn_);
}
