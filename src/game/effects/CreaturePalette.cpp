#include "game/effects/CreaturePalette.hpp"

#include "engine/Node.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/looks/CreatureCues.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

namespace {
// Colours pool in steps of 1/8 per channel: 8 × 8 × 8 shades.
constexpr int kShades = 512;

// One part of a look as the palette saw it. The mesh is only watched: a look's meshes are
// built once and shared by every creature that wears it, so while it lives (and was not
// rebuilt) its triangles are the ones tallied.
struct PartKey {
    std::weak_ptr<const Mesh> mesh;
    const Mesh* raw;
    uint32_t revision;
    size_t indices;
    Color tint;
    bool Same(const MeshRenderer& r, const Color& t) const {
        return raw == r.mesh.get() && !mesh.expired() && revision == r.mesh->revision &&
               indices == r.mesh->indices.size() && tint.r == t.r && tint.g == t.g &&
               tint.b == t.b && tint.a == t.a;
    }
};

struct Tallied {
    std::vector<PartKey> parts;
    std::vector<Color> ranked; // every shade present, most used first
    uint64_t lastUse = 0;
};

// The last few looks tallied: a bite or a crash asks again for a look every creature of a pool
// shares, and tallying walks every triangle of it.
constexpr size_t kRemembered = 8;
std::vector<Tallied>& Remembered() {
    static std::vector<Tallied> looks;
    return looks;
}

Color TintOf(const MeshRenderer& r) {
    return r.material ? r.material->color : Color::White();
}

std::vector<Color> Rank(const std::vector<const MeshRenderer*>& renderers) {
    // Weighed by the area they cover; a shade takes the last colour that fell in it.
    struct Shade {
        float weight = 0;
        Color colour;
        bool seen = false;
    };
    std::array<Shade, kShades> tally{};
    std::map<int, Shade> beyond; // shades of colours outside 0 to 1
    auto shadeOf = [&](int key) -> Shade& {
        return key >= 0 && key < kShades ? tally[size_t(key)] : beyond[key];
    };
    for (const MeshRenderer* r : renderers) {
        Color tint = TintOf(*r);
        const auto& v = r->mesh->vertices;
        const auto& idx = r->mesh->indices;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            const MeshVertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
            if (a.color.a < 0.9f || b.color.a < 0.9f || c.color.a < 0.9f)
                continue; // fringes, glows
            float area = std::fabs(Cross(b.position - a.position, c.position - a.position)) / 2;
            Color k{a.color.r * tint.r, a.color.g * tint.g, a.color.b * tint.b, 1};
            int key = int(k.r * 7.99f) * 64 + int(k.g * 7.99f) * 8 + int(k.b * 7.99f);
            Shade& shade = shadeOf(key);
            shade.weight += area;
            shade.colour = k;
            shade.seen = true;
        }
    }
    std::vector<std::pair<float, Color>> ranked; // in shade order, so equal weights keep it
    auto take = [&](const Shade& s) {
        if (s.seen) ranked.push_back({s.weight, s.colour});
    };
    for (auto it = beyond.begin(); it != beyond.end() && it->first < 0; ++it)
        take(it->second);
    for (const Shade& s : tally)
        take(s);
    for (auto it = beyond.upper_bound(kShades - 1); it != beyond.end(); ++it)
        take(it->second);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Color> colours;
    colours.reserve(ranked.size());
    for (auto& [weight, colour] : ranked)
        colours.push_back(colour);
    return colours;
}
} // namespace

std::vector<Color> CreaturePalette(const MeshRenderer& body, size_t count) {
    // The whole look: from the creature's own object down.
    const Node* root = &body.node();
    while (root->parent() && !root->GetComponent<CreatureCues>())
        root = root->parent();
    if (!root->GetComponent<CreatureCues>()) root = &body.node();
    std::vector<const MeshRenderer*> renderers;
    for (const MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>())
        if (r->mesh) renderers.push_back(r);

    static uint64_t uses = 0;
    std::vector<Tallied>& looks = Remembered();
    Tallied* found = nullptr;
    for (Tallied& look : looks) {
        bool same = look.parts.size() == renderers.size();
        for (size_t i = 0; same && i < renderers.size(); ++i)
            same = look.parts[i].Same(*renderers[i], TintOf(*renderers[i]));
        if (same) {
            found = &look;
            break;
        }
    }
    if (!found) {
        if (looks.size() < kRemembered)
            found = &looks.emplace_back();
        else
            found =
                &*std::min_element(looks.begin(), looks.end(), [](const auto& a, const auto& b) {
                    return a.lastUse < b.lastUse;
                });
        found->parts.clear();
        for (const MeshRenderer* r : renderers)
            found->parts.push_back(
                {r->mesh, r->mesh.get(), r->mesh->revision, r->mesh->indices.size(), TintOf(*r)});
        found->ranked = Rank(renderers);
    }
    found->lastUse = ++uses;
    return {found->ranked.begin(),
            found->ranked.begin() + std::ptrdiff_t(std::min(count, found->ranked.size()))};
}
