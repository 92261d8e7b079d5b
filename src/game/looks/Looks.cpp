#include "game/looks/Looks.hpp"

#include "engine/Node.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Shapes.hpp"

#include <memory>

// Placeholder looks: plain discs, until the character art lands.
namespace {
void Disc(Node& body, float radius, Color color, const char* layer) {
    auto mesh = std::make_shared<Mesh>();
    Shapes::FillCircle(*mesh, {0, 0}, radius, color);
    auto& r = body.CreateChild("disc").AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.SetLayer(layer);
}
} // namespace

void BuildPlayerLook(Node& body, int character) { Disc(body, 0.25f, Color(1, 1, 1), "Creatures"); }
void BuildEnemyLook(Node& body, int character) { Disc(body, 0.25f, Color(0.9f, 0.2f, 0.3f), "Creatures"); }
void BuildBitLook(Node& body) { Disc(body, 0.1f, Color(1, 0.9f, 0.3f), "Pickups"); }
void BuildEnergyLook(Node& body) { Disc(body, 0.12f, Color(0.3f, 1, 0.6f), "Pickups"); }
