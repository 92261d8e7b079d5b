#pragma once
// The creatures' part of the game scene: the physics layers, the player's object, the
// spawner with its three groups, and the templates the groups fill their pools from.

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

// The player's object: the creature with its body, physics, transition and five looks.
Player& BuildPlayerObject(Scene& scene);
// The spawner's object with one child per group ("Enemy", "Bit", "Energy").
SpawnMaster& BuildSpawnerObject(Scene& scene);
// "Enemy", "Bit" and "Energy", sized by the creature master's radii.
void RegisterCreatureTemplates(const CreatureMaster& creatureMaster);
