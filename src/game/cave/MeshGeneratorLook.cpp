// The mesher's scene side: the wall colliders and the drawn rock with its rim.
#include "game/cave/MeshGenerator.hpp"

#include "engine/Node.hpp"
#include "engine/physics/ChainCollider2D.hpp"
#include "engine/physics/PhysicsLayers.hpp"
#include "engine/render/Fringe.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Shapes.hpp"

#include <algorithm>
#include <cmath>

namespace {
::Node& Child(::Node& parent, const char* name) {
    ::Node* child = parent.FindChild(name);
    return child ? *child : parent.CreateChild(name);
}

template <typename T> T& ComponentOn(::Node& node) {
    T* c = node.GetComponent<T>();
    return c ? *c : node.AddComponent<T>();
}

MeshRenderer& CaveRenderer(::Node& parent, const char* name, int order,
                           std::shared_ptr<Material> material) {
    auto& renderer = ComponentOn<MeshRenderer>(Child(parent, name));
    renderer.SetLayer("Cave");
    renderer.order = order;
    renderer.keepDrawnVertices = true; // rebuilt through Clear() once a round, still between
    if (!renderer.material) renderer.material = std::move(material);
    return renderer;
}
} // namespace

void MeshGenerator::Awake() {
    attached_ = true;
    if (!wallMaterial) wallMaterial = std::make_shared<Material>(Material{{0.42f, 0.45f, 0.52f}});
    if (!rimMaterial) rimMaterial = std::make_shared<Material>(Material{{0.86f, 0.9f, 0.96f}});
    if (!wallsCollider) {
        wallsCollider = &ComponentOn<ChainCollider2D>(Child(node(), "Walls"));
        if (int caveLayer = PhysicsLayers::IndexOf("Cave"); caveLayer >= 0)
            wallsCollider->layer = caveLayer;
    }
    if (!cave) cave = &CaveRenderer(node(), "Rock", 0, wallMaterial);
    if (!rim) rim = &CaveRenderer(node(), "Rim", 1, rimMaterial);
}

void MeshGenerator::BuildColliders() {
    // Every outline its own closed chain, so wall islands and other pockets stop creatures
    // too, not only the last outline found.
    if (attached_ && wallsCollider) {
        wallsCollider->loop = true;
        wallsCollider->SetPaths(wallPaths);
    }
}

// Two meshes taken in turn, so the storage of the one before last is reused while the last may
// still be drawn (or held) by someone; a new address also tells the renderer to measure again.
std::shared_ptr<Mesh> MeshGenerator::MeshBuffers::Next() {
    std::shared_ptr<Mesh>& spare = meshes[turn];
    turn ^= 1;
    if (!spare || spare.use_count() > 1) spare = std::make_shared<Mesh>();
    spare->Clear();
    return spare;
}

void MeshGenerator::BuildLook() {
    if (!attached_) return;
    if (cave || rim) FindOutlineSides();
    if (cave) {
        std::shared_ptr<Mesh> rock = rockMeshes_.Next();
        rock->vertices.resize(vertices.size()); // white, no fringe: as AddVertex makes them
        for (size_t i = 0; i < vertices.size(); ++i) {
            rock->vertices[i].position = vertices[i].xy();
            rock->vertices[i].uv = uvs[i];
        }
        rock->indices.assign(triangles.begin(), triangles.end());
        // Soft edges, nudged inwards so nothing spills onto the floor; the outlines already
        // know every edge with rock on one side only.
        MarkOutlineEdges(openEdges_);
        AddEdgeFringe(*rock, openEdges_);
        AddSurround(*rock);
        cave->mesh = std::move(rock);
    }
    if (rim) {
        std::shared_ptr<Mesh> band = rimMeshes_.Next();
        BuildRim(*band);
        rim->mesh = std::move(band);
    }
}

void MeshGenerator::FindOutlineSides() {
    outlineSides_.clear();
    for (const std::vector<int>& outline : outlines) {
        for (size_t i = 0; i + 1 < outline.size(); ++i) {
            const int a = outline[i], b = outline[i + 1];
            OutlineSide side;
            for (const Triangle& t : triangleDictionary[a]) {
                if (!t.Contains(b)) continue;
                side = {t, true};
                break;
            }
            outlineSides_.push_back(side);
        }
    }
}

void MeshGenerator::MarkOutlineEdges(std::vector<uint8_t>& open) const {
    open.assign(triangles.size() / 3, 0);
    size_t edge = 0;
    for (const std::vector<int>& outline : outlines) {
        for (size_t i = 0; i + 1 < outline.size(); ++i, ++edge) {
            int a = outline[i], b = outline[i + 1];
            const OutlineSide& side = outlineSides_[edge];
            if (!side.found) continue; // no triangle has the edge
            if (const Triangle& t = side.triangle; t.index >= 0) {
                int opposite = t[0] != a && t[0] != b ? 0 : (t[1] != a && t[1] != b ? 1 : 2);
                open[size_t(t.index)] |= uint8_t(1 << opposite);
                continue;
            }
            for (const Triangle& t : triangleDictionary[a]) { // one the mesher did not make
                if (!t.Contains(b) || t.index < 0) continue;
                int opposite = t[0] != a && t[0] != b ? 0 : (t[1] != a && t[1] != b ? 1 : 2);
                open[size_t(t.index)] |= uint8_t(1 << opposite);
                break; // an outline edge has one triangle
            }
        }
    }
    // The rock also ends at the grid's rim, where no outline runs: edges of the outermost
    // squares that lie along it.
    const int cx = squareGrid.countX(), cy = squareGrid.countY();
    if (cx == 0 || cy == 0) return;
    const float left = squareGrid.nodeX(0), bottom = squareGrid.nodeY(0);
    const float right = squareGrid.nodeX(cx), top = squareGrid.nodeY(cy);
    auto alongRim = [&](Vec3 p, Vec3 q) {
        return (p.x == left && q.x == left) || (p.x == right && q.x == right) ||
               (p.y == bottom && q.y == bottom) || (p.y == top && q.y == top);
    };
    // Nodes strictly apart on both axes: then only a solid square's own sides can lie along
    // the rim (never its diagonal), and nothing beyond the rim shares them.
    bool apart = true;
    for (int x = 0; x < cx && apart; ++x)
        apart = squareGrid.nodeX(x) < squareGrid.nodeX(x + 1);
    for (int y = 0; y < cy && apart; ++y)
        apart = squareGrid.nodeY(y) < squareGrid.nodeY(y + 1);
    auto markSquare = [&](int x, int y) {
        size_t i = size_t(x) * size_t(cy) + size_t(y);
        if (apart && squareGrid.configuration(x, y) == 15) {
            // (tl, tr, br) then (tl, br, bl); bit k: the side opposite corner k.
            uint8_t& first = open[size_t(squareTriangleStart_[i])];
            uint8_t& second = open[size_t(squareTriangleStart_[i]) + 1];
            if (x + 1 == cx) first |= 1; // right side, opposite tl
            if (y + 1 == cy) first |= 4; // top side, opposite br
            if (y == 0) second |= 1;     // bottom side, opposite tl
            if (x == 0) second |= 2;     // left side, opposite br
            return;
        }
        for (int t = squareTriangleStart_[i]; t < squareTriangleStart_[i + 1]; ++t) {
            const int* v = &triangles[size_t(t) * 3];
            for (int k = 0; k < 3; ++k) {
                int a = v[(k + 1) % 3], b = v[(k + 2) % 3];
                if (alongRim(vertices[size_t(a)], vertices[size_t(b)]) && IsOutlineEdge(a, b))
                    open[size_t(t)] |= uint8_t(1 << k);
            }
        }
    };
    for (int x = 0; x < cx; ++x) {
        markSquare(x, 0);
        if (cy > 1) markSquare(x, cy - 1);
    }
    for (int y = 1; y + 1 < cy; ++y) {
        markSquare(0, y);
        if (cx > 1) markSquare(cx - 1, y);
    }
}

void MeshGenerator::AddSurround(Mesh& mesh) const {
    // Only over a solid outermost ring of squares (the map generator's border makes one), so
    // the band it overlaps is rock anyway and the rim's fringe fades onto rock, not floor.
    const int cx = squareGrid.countX(), cy = squareGrid.countY();
    if (cx < 2 || cy < 2) return;
    for (int x = 0; x < cx; ++x)
        if (squareGrid.configuration(x, 0) != 15 || squareGrid.configuration(x, cy - 1) != 15)
            return;
    for (int y = 1; y + 1 < cy; ++y)
        if (squareGrid.configuration(0, y) != 15 || squareGrid.configuration(cx - 1, y) != 15)
            return;
    const float left = squareGrid.nodeX(1), right = squareGrid.nodeX(cx - 1);
    const float bottom = squareGrid.nodeY(1), top = squareGrid.nodeY(cy - 1);
    const float reach = 2 * std::max(right - left, top - bottom);
    const float outLeft = left - reach, outRight = right + reach;
    const float outBottom = bottom - reach, outTop = top + reach;
    auto quad = [&mesh](float x0, float y0, float x1, float y1) { // clockwise as the rock
        uint32_t tl = mesh.AddVertex({x0, y1}, Color::White());
        uint32_t tr = mesh.AddVertex({x1, y1}, Color::White());
        uint32_t br = mesh.AddVertex({x1, y0}, Color::White());
        uint32_t bl = mesh.AddVertex({x0, y0}, Color::White());
        mesh.AddTriangle(tl, tr, br);
        mesh.AddTriangle(tl, br, bl);
    };
    quad(outLeft, outBottom, left, outTop);
    quad(right, outBottom, outRight, outTop);
    quad(left, outBottom, right, bottom);
    quad(left, top, right, outTop);
}

void MeshGenerator::BuildRim(Mesh& mesh) {
    const float halfWidth = rimWidth * 0.5f;
    size_t firstEdge = 0;
    for (const std::vector<int>& outline : outlines) {
        const size_t edges = outline.empty() ? 0 : outline.size() - 1;
        const OutlineSide* sides = outlineSides_.data() + firstEdge;
        firstEdge += edges;
        const size_t n = outline.size() - 1; // the last entry repeats the first
        if (n < 3) continue;
        // Each edge's normal towards its triangle's third vertex, the rock's side.
        rimNormals_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const Vec2 d =
                vertices[size_t(outline[i + 1])].xy() - vertices[size_t(outline[i])].xy();
            rimNormals_[i] = Vec2(-d.y, d.x);
        }
        NormalizeEach(rimNormals_);
        for (size_t i = 0; i < n; ++i) {
            int a = outline[i], b = outline[i + 1];
            Vec2 pa = vertices[size_t(a)].xy();
            Vec2 normal = rimNormals_[i];
            if (sides[i].found) {
                const Triangle& t = sides[i].triangle;
                int c = t[0] != a && t[0] != b ? t[0] : (t[1] != a && t[1] != b ? t[1] : t[2]);
                if (Dot(vertices[size_t(c)].xy() - pa, normal) < 0) normal = -normal;
            }
            rimNormals_[i] = normal;
        }
        // The band's centre line, half its width inside, mitred at the corners.
        rimMitres_.resize(n);
        for (size_t i = 0; i < n; ++i)
            rimMitres_[i] = rimNormals_[i ? i - 1 : n - 1] + rimNormals_[i];
        NormalizeEach(rimMitres_);
        rimInset_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            Vec2 mitre = rimMitres_[i], after = rimNormals_[i];
            float cosHalf = Dot(mitre, after);
            float reach = rimWidth / 2 / (cosHalf > 0.35f ? cosHalf : 0.35f);
            rimInset_[i] = vertices[size_t(outline[i])].xy() + mitre * reach;
        }
        RemoveRepeatedPoints(rimInset_, true);
        if (halfWidth > 0 && rimInset_.size() >= 3)
            AddClosedStroke(mesh, rimInset_, halfWidth, Color::White());
        else // a degenerate band: whatever the general stroke makes of it
            Shapes::StrokePolyline(mesh, rimInset_, rimWidth, Color::White(), Shapes::LineCap::Butt,
                                   true);
    }
}
