#include "game/effects/DrawnBounds.hpp"

#include "engine/Node.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace {
void AddParts(const Node& node, Bounds2& box) {
    if (!node.activeSelf()) return;
    if (const MeshRenderer* part = node.GetComponent<MeshRenderer>()) {
        if (part->mesh) { // its own corners: a turned box round a round part is too wide
            const Affine2 world = node.WorldMatrix();
            for (const MeshVertex& v : part->mesh->vertices)
                box.Add(world.Apply(v.position));
        } else {
            box.Add(part->WorldBounds());
        }
    }
    for (const Node* child : node.children())
        AddParts(*child, box);
}
} // namespace

Bounds2 DrawnBounds(const Node& node) {
    Bounds2 box;
    if (node.ActiveInHierarchy()) AddParts(node, box);
    return box;
}
