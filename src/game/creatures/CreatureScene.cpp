#include "game/creatures/CreatureScene.hpp"

#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/Templates.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/physics/PhysicsLayers.hpp"
#include "engine/physics/RigidBody2D.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureGroup.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/creatures/Enemy.hpp"
#include "engine/render/ParticleSystem.hpp"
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

uint32_t Mask(std::initializer_list<const char*> names) {
    uint32_t mask = 0;
    for (const char* n : names)
        mask |= PhysicsLayers::Bit(PhysicsLayers::IndexOf(n));
    return mask;
}

} // namespace

// Pickups make no contacts among themselves, which keeps the broad phase small.
Creature& AddCreatureParts(Node& n, Creature::CreatureType type, float radius) {
    n.AddComponent<RigidBody2D>();
    auto& collider = n.AddComponent<CircleCollider2D>();
    collider.radius = radius;
    collider.isTrigger = true;
    switch (type) {
    case Creature::CreatureType::Player:
        collider.layer = PhysicsLayers::IndexOf("Player");
        collider.collisionMask = Mask({"Cave", "Enemy", "Prey"});
        break;
    case Creature::CreatureType::Enemy:
        collider.layer = PhysicsLayers::IndexOf("Enemy");
        collider.collisionMask = Mask({"Cave", "Player", "Enemy", "Prey"});
        break;
    case Creature::CreatureType::Bit:
    case Creature::CreatureType::Energy:
        collider.layer = PhysicsLayers::IndexOf("Prey");
        collider.collisionMask = Mask({"Cave", "Player", "Enemy"});
        break;
    }
    if (collider.layer < 0) {
        Log::Error("creature layers are not named; the creature stays on the default layer");
        collider.layer = 0;
    }
    n.AddComponent<Digital>();
    auto& creature = n.AddComponent<Creature>();
    creature.creatureType = type;
    creature.moves =
        type == Creature::CreatureType::Player || type == Creature::CreatureType::Enemy;
    return creature;
}

namespace {
// One look variant per character under the body, the first shown.
template <class Build> std::vector<Node*> LookVariants(Node& body, Build build) {
    std::vector<Node*> variants;
    for (int i = 0; i < kCharacterCount; ++i) {
        Node& v = body.CreateChild("Character" + std::to_string(i));
        build(v, i);
        v.SetActive(i == 0);
        variants.push_back(&v);
    }
    return variants;
}
} // namespace

void NameCreatureLayers() {
    for (auto& l : kLayers)
        if (auto r = PhysicsLayers::Set(l.layer, l.name); !r) Log::Error(r.error());
}

Player& BuildPlayerObject(Scene& scene) {
    Node& n = scene.CreateNode("Player");
    AddCreatureParts(n, Creature::CreatureType::Player, CreatureMaster{}.playerRadius);
    auto& player = n.AddComponent<Player>();
    Node& body = n.CreateChild("Body"); // the body stays the first child
    player.bodies = LookVariants(body, [](Node& v, int i) { BuildPlayerLook(v, i); });
    auto& trail = n.CreateChild("Trail").AddComponent<ParticleSystem>();
    trail.worldSpace = true;
    trail.playOnEnable = false;
    trail.hideWhenDone = false;
    trail.SetLayer("Pickups"); // under the creatures
    return player;
}

SpawnMaster& BuildSpawnerObject(Scene& scene) {
    Node& n = scene.CreateNode("SpawnMaster");
    auto& spawner = n.AddComponent<SpawnMaster>();
    auto group = [&](CreatureGroup::CreatureName name, IntRange range) {
        auto& g = n.CreateChild(CreatureGroup::TemplateName(name)).AddComponent<CreatureGroup>();
        g.creatureName = name;
        g.spawnRange = range;
        return &g;
    };
    spawner.enemyCreatureGroup = group(CreatureGroup::CreatureName::Enemy, {1, 4});
    spawner.bitCreatureGroup = group(CreatureGroup::CreatureName::Bit, {3, 8});
    spawner.energyCreatureGroup = group(CreatureGroup::CreatureName::Energy, {1, 2});
    return spawner;
}

void RegisterCreatureTemplates(const CreatureMaster& cm) {
    float enemyRadius = cm.enemyRadius, bitRadius = cm.bitRadius, energyRadius = cm.energyRadius;
    Templates& templates = Templates::Of(cm.scene());
    templates.Register("Enemy", [enemyRadius](Node& n) {
        AddCreatureParts(n, Creature::CreatureType::Enemy, enemyRadius);
        auto& enemy = n.AddComponent<Enemy>();
        Node& body = n.CreateChild("Body");
        enemy.bodies = LookVariants(body, [](Node& v, int i) { BuildEnemyLook(v, i); });
    });
    templates.Register("Bit", [bitRadius](Node& n) {
        AddCreatureParts(n, Creature::CreatureType::Bit, bitRadius);
        BuildBitLook(n.CreateChild("Body"));
    });
    templates.Register("Energy", [energyRadius](Node& n) {
        AddCreatureParts(n, Creature::CreatureType::Energy, energyRadius);
        BuildEnergyLook(n.CreateChild("Body"));
    });
}
