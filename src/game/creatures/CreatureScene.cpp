/*
 * Builds creature objects from the rows of the kinds table. BuildCreature is the shared path:
 * AddCreatureParts puts the body, collider and creature on the node, the kind's steering function
 * runs next, and the look goes under a Body child. The player is built straight into the scene,
 * while pooled kinds are registered as templates that run the same path later. Layers must be
 * named before a creature is built, because its layer is looked up by name.
 */
#include "game/creatures/CreatureScene.hpp"

#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/Templates.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/physics/PhysicsLayers.hpp"
#include "engine/physics/RigidBody2D.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureGroup.hpp"
#include "game/creatures/CreatureKinds.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/creatures/Player.hpp"
#include "game/creatures/SpawnMaster.hpp"
#include "game/effects/Digital.hpp"
#include "game/looks/Looks.hpp"

#include <string>
#include <vector>

namespace {
// Layer numbers live here only; everything else asks for them by name.
constexpr struct {
    int layer;
    const char* name;
} kLayers[] = {{1, "Cave"}, {2, "Player"}, {3, "Enemy"}, {4, "Prey"}};

} // namespace

Creature& AddCreatureParts(Node& n, Creature::CreatureType type, float radius) {
    const CreatureKind& kind = KindOf(type);
    n.AddComponent<RigidBody2D>();
    auto& collider = n.AddComponent<CircleCollider2D>();
    collider.radius = radius;
    collider.isTrigger = true;
    collider.layer = PhysicsLayers::IndexOf(kind.layer);
    collider.collisionMask = TouchMask(kind);
    // A negative index means the name was not found, as when NameCreatureLayers has not run yet.
    // Only the layer is replaced; the collision mask set above stays.
    if (collider.layer < 0) {
        Log::Error("creature layers are not named; the creature stays on the default layer");
        collider.layer = 0;
    }
    n.AddComponent<Digital>();
    auto& creature = n.AddComponent<Creature>();
    creature.creatureType = type;
    creature.moves = kind.moves;
    return creature;
}

namespace {
// One look variant per character under the body, the first shown.
std::vector<Node*> LookVariants(Node& body, const char* look) {
    // The position in this list is the character index that ShowLook picks by, so the order must
    // hold.
    std::vector<Node*> variants;
    for (int i = 0; i < kCharacterCount; ++i) {
        Node& v = body.CreateChild("Character" + std::to_string(i));
        BuildCreatureLook(v, look, i);
        v.SetActive(i == 0);
        variants.push_back(&v);
    }
    return variants;
}
} // namespace

Creature& BuildCreature(Node& n, const CreatureKind& kind, float radius) {
    Creature& creature = AddCreatureParts(n, kind.type, radius);
    // Steering runs before the looks exist because it returns the list that will receive them.
    // BuildPlayerObject also relies on it: the Player it reads back from the node is not among the
    // parts added above.
    std::vector<Node*>* variants = kind.steering ? kind.steering(n) : nullptr;
    Node& body = n.CreateChild("Body"); // the body stays the first child
    if (kind.lookPerCharacter) {
        std::vector<Node*> looks = LookVariants(body, kind.look);
        if (variants) *variants = std::move(looks);
    } else {
        BuildCreatureLook(body, kind.look, 0);
    }
    return creature;
}

void NameCreatureLayers() {
    for (auto& l : kLayers)
        if (auto r = PhysicsLayers::Set(l.layer, l.name); !r) Log::Error(r.error());
}

Player& BuildPlayerObject(Scene& scene) {
    const CreatureKind& kind = KindOf(CreatureType::Player);
    Node& n = scene.CreateNode(kind.name);
    BuildCreature(n, kind, kind.radius); // Player::Setup sizes it from the creature master
    auto& player = *n.GetComponent<Player>();
    auto& trail = n.CreateChild("Trail").AddComponent<ParticleSystem>();
    trail.worldSpace = true;
    // Player starts the wake itself at the first steering input, so activating the object must not
    // start it.
    trail.playOnEnable = false;
    trail.hideWhenDone = false;
    trail.SetLayer("Pickups"); // under the creatures
    return player;
}

SpawnMaster& BuildSpawnerObject(Scene& scene) {
    Node& n = scene.CreateNode("SpawnMaster");
    auto& spawner = n.AddComponent<SpawnMaster>();
    for (const CreatureKind& kind : CreatureKinds()) {
        if (!kind.Pooled()) continue;
        auto& g = n.CreateChild(kind.name).AddComponent<CreatureGroup>();
        g.creatureName = kind.type;
        g.spawnRange = kind.spawnRange;
        spawner.pools.push_back(&g);
    }
    // Pool searches the list filled just above, so these lookups have to follow the loop.
    spawner.enemyCreatureGroup = spawner.Pool(CreatureType::Enemy);
    spawner.bitCreatureGroup = spawner.Pool(CreatureType::Bit);
    spawner.energyCreatureGroup = spawner.Pool(CreatureType::Energy);
    return spawner;
}

void RegisterCreatureTemplates(const CreatureMaster& cm) {
    Templates& templates = Templates::Of(cm.scene());
    // Each template keeps a reference to its row, so the table must outlive the templates. The
    // radius is copied at registration, so a later change to the creature master's radii does not
    // reach them.
    for (const CreatureKind& kind : CreatureKinds())
        if (kind.Pooled())
            templates.Register(kind.name, [&kind, radius = cm.Radius(kind.type)](Node& n) {
                BuildCreature(n, kind, radius);
            });
}
