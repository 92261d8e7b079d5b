#include "engine/render/MeshRenderer.hpp"

#include "engine/Node.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Texture.hpp"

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
    context.list.AddMesh(*mesh, context.view * node().WorldMatrix(), EffectiveColor(),
                         texture.get());
}
