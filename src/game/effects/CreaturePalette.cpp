#include "game/effects/CreaturePalette.hpp"

#include "engine/Node.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/looks/CreatureCues.hpp"

#include <algorithm>
#include <cmath>
#include <map>

std::vector<Color> CreaturePalette(const MeshRenderer& body, size_t count) {
    // The whole look: from the creature's own object down.
    const Node* root = &body.node();
    while (root->parent() && !root->GetComponent<CreatureCues>())
        root = root->parent();
    if (!root->GetComponent<CreatureCues>()) root = &body.node();
    // Colours weighed by the area they cover, in steps of 1/8 per channel so near shades pool.
    std::map<int, std::pair<float, Color>> tally;
    for (const MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>()) {
        if (!r->mesh) continue;
        Color tint = r->material ? r->material->color : Color::White();
        const auto& v = r->mesh->vertices;
        const auto& idx = r->mesh->indices;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            const MeshVertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
            if (a.color.a < 0.9f || b.color.a < 0.9f || c.color.a < 0.9f) continue; // fringes, glows
            float area = std::fabs(Cross(b.position - a.position, c.position - a.position)) / 2;
            Color k{a.color.r * tint.r, a.color.g * tint.g, a.color.b * tint.b, 1};
            int key = int(k.r * 7.99f) * 64 + int(k.g * 7.99f) * 8 + int(k.b * 7.99f);
            auto& [weight, colour] = tally[key];
            weight += area;
            colour = k;
        }
    }
    std::vector<std::pair<float, Color>> ranked;
    for (auto& [key, entry] : tally)
        ranked.push_back(entry);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Color> palette;
    for (size_t i = 0; i < ranked.size() && i < count; ++i)
        palette.push_back(ranked[i].second);
    return palette;
}
