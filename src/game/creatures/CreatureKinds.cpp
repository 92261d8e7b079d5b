/*
 * Holds the constant table that tells the kinds apart, and the lookups over it by type and by
 * name. A row's position stands for its type, both in KindOf and in the radii list, so a row out
 * of order would give one kind another's traits. Rows for creatures that steer themselves carry a
 * function that adds the component and returns its list of look variants.
 */
#include "game/creatures/CreatureKinds.hpp"

#include "engine/Node.hpp"
#include "engine/physics/PhysicsLayers.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/Enemy.hpp"
#include "game/creatures/Player.hpp"

namespace {
// The pointer leads into the new component's own vector, so looks added through it are the ones
// Player::ChangeCreature chooses from. It holds only as long as the component does.
std::vector<Node*>* SteeredByPlayer(Node& n) {
    return &n.AddComponent<Player>().bodies;
}
std::vector<Node*>* ChasesPlayer(Node& n) {
    return &n.AddComponent<Enemy>().bodies;
}

// Pickups meet no other pickups, which keeps the broad phase small.
const CreatureKind kKinds[] = {
    {.type = CreatureType::Player,
     .name = "Player",
     .layer = "Player",
     .touches = {"Cave", "Enemy", "Prey"},
     .radiusKey = "playerRadius",
     .radius = 0.16f,
     .moves = true,
     .steering = SteeredByPlayer,
     .diet = Diet::Prey,
     .look = "Player",
     .lookPerCharacter = true},
    {.type = CreatureType::Enemy,
     .name = "Enemy",
     .layer = "Enemy",
     .touches = {"Cave", "Player", "Enemy", "Prey"},
     .radiusKey = "enemyRadius",
     .radius = 0.14f,
     .moves = true,
     .steering = ChasesPlayer,
     .diet = Diet::Anything,
     .eaten = &Creature::ateEnemy,
     .look = "Enemy",
     .lookPerCharacter = true,
     .poolKey = "enemyCreatureGroup",
     .spawnRange = {2, 6}},
    {.type = CreatureType::Bit,
     .name = "Bit",
     .layer = "Prey",
     .touches = {"Cave", "Player", "Enemy"},
     .radiusKey = "bitRadius",
     .radius = 0.12f,
     .moves = false,
     .eaten = &Creature::ateBit,
     .look = "Bit",
     .poolKey = "bitCreatureGroup",
     .spawnRange = {3, 8}},
    {.type = CreatureType::Energy,
     .name = "Energy",
     .layer = "Prey",
     .touches = {"Cave", "Player", "Enemy"},
     .radiusKey = "energyRadius",
     .radius = 0.14f,
     .moves = false,
     .energy = 1,
     .eaten = &Creature::ateEnergy,
     .look = "Energy",
     .poolKey = "energyCreatureGroup",
     .spawnRange = {1, 2}},
};
} // namespace

std::span<const CreatureKind> CreatureKinds() {
    return kKinds;
}

// Rows are in the order of CreatureType, so a type's row is found by its value.
const CreatureKind& KindOf(CreatureType type) {
    size_t i = size_t(type);
    // A value outside the table, negative ones included since the cast makes them huge, gets the
    // Player row, so the reference is valid for any input.
    return i < std::size(kKinds) ? kKinds[i] : kKinds[0];
}

const CreatureKind* FindKind(std::string_view name) {
    for (const CreatureKind& k : kKinds)
        if (name == k.name) return &k;
    return nullptr;
}

// In row order, so CreatureType indexes the result: 0.16, 0.14, 0.12, 0.14.
std::vector<float> DefaultRadii() {
    std::vector<float> radii;
    for (const CreatureKind& k : kKinds)
        radii.push_back(k.radius);
    return radii;
}

uint32_t TouchMask(const CreatureKind& kind) {
    uint32_t mask = 0;
    // Unused slots are null and add nothing; a Bit fills three of its four.
    for (const char* layer : kind.touches)
        if (layer) mask |= PhysicsLayers::Bit(PhysicsLayers::IndexOf(layer));
    return mask;
}
