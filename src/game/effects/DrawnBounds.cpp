#include "game/effects/DrawnBounds.hpp"

#include "engine/Node.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {
// The corners of a mesh's outline (collinear points kept): any box round the turned mesh is
// the box round these, and a creature's part has a few of them against its many vertices.
std::vector<Vec2> OutlineCorners(const Mesh& mesh) {
    std::vector<Vec2> p;
    p.reserve(mesh.vertices.size());
    for (const MeshVertex& v : mesh.vertices)
        p.push_back(v.position);
    auto less = [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    std::sort(p.begin(), p.end(), less);
    p.erase(
        std::unique(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }),
        p.end());
    if (p.size() < 3) return p;
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) {
        return double(a.x - o.x) * double(b.y - o.y) - double(a.y - o.y) * double(b.x - o.x);
    };
    std::vector<Vec2> hull(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) < 0)
            --k;
        hull[k++] = p[i];
    }
    for (size_t i = p.size() - 1, low = k + 1; i-- > 0;) {
        while (k >= low && cross(hull[k - 2], hull[k - 1], p[i]) < 0)
            --k;
        hull[k++] = p[i];
    }
    hull.resize(k - 1);
    return hull;
}

// Worked out once per mesh while it lives and stays as built.
const std::vector<Vec2>& CornersOf(const std::shared_ptr<const Mesh>& mesh) {
    struct Entry {
        std::weak_ptr<const Mesh> owner;
        uint32_t revision = 0;
        size_t vertices = 0;
        std::vector<Vec2> corners;
    };
    thread_local std::unordered_map<const Mesh*, Entry> cache;
    Entry& e = cache[mesh.get()];
    if (e.owner.lock() != mesh || e.revision != mesh->revision ||
        e.vertices != mesh->vertices.size()) {
        if (cache.size() > 4096) // meshes come and go: forget the dead ones now and then
            std::erase_if(cache, [](const auto& kv) { return kv.second.owner.expired(); });
        Entry& fresh = cache[mesh.get()];
        fresh = {mesh, mesh->revision, mesh->vertices.size(), OutlineCorners(*mesh)};
        return fresh.corners;
    }
    return e.corners;
}

void AddParts(const Node& node, Bounds2& box) {
    if (!node.activeSelf()) return;
    if (const MeshRenderer* part = node.GetComponent<MeshRenderer>()) {
        if (part->mesh) { // its own corners: a turned box round a round part is too wide
            const Affine2 world = node.WorldMatrix();
            for (Vec2 p : CornersOf(part->mesh))
                box.Add(world.Apply(p));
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
