#pragma once
// The creatures' part of the game scene, built from the table of kinds: the physics layers,
// the player's object, the spawner with a group per pooled kind, and the templates the
// groups fill their pools from.

#include "game/creatures/Creature.hpp"

class CreatureMaster;
class Node;
class Player;
class Scene;
class SpawnMaster;
class SwipeMaster;

// Names the game's physics layers: "Cave", "Player", "Enemy" and "Prey" (Bits and Energy).
void NameCreatureLayers();

// What every creature carries on its own object: a driven body, a trigger circle of the
// given radius on its kind's layer, the digitize transition and the creature.
Creature& AddCreatureParts(Node& node, Creature::CreatureType type, float radius);

// A whole creature of a kind on node: its parts, its steering and its look under the body.
Creature& BuildCreature(Node& node, const CreatureKind& kind, float radius);

// The player's object: its kind's creature with the wake behind it.
Player& BuildPlayerObject(Scene& scene);
// The spawner's object with one child and pool per pooled kind ("Enemy", "Bit", "Energy").
SpawnMaster& BuildSpawnerObject(Scene& scene);
// The templates of the pooled kinds ("Enemy", "Bit", "Energy"), sized by the creature
// master's radii.
void RegisterCreatureTemplates(const CreatureMaster& creatureMaster);
