#pragma once
// The kinds of creature, one row each: the player's creature, an enemy, a Bit and an Energy.
// Everything that tells one kind from another is read from its row; a new kind is a value of
// CreatureType and a row in CreatureKinds.cpp, plus its look.

#include "engine/Range.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class Creature;
class Event;
class Node;

enum class CreatureType : int32_t { Player = 0, Enemy = 1, Bit = 2, Energy = 3 };

// What a kind may eat; both must be alive.
enum class Diet {
    Nothing,  // pickups
    Prey,     // anything but a hunter
    Anything, // a hunter too, if it has grown less (at equal growth: has no more energy)
};

// How a kind moves: adds its steering component and hands back where its look variants go.
using AddSteering = std::vector<Node*>* (*)(Node& creature);

struct CreatureKind {
    CreatureType type = CreatureType::Player;
    const char* name = "";                // the kind's template, pool and object are named so
    const char* layer = "";               // physics layer of its collider
    std::array<const char*, 4> touches{}; // the layers its collider meets; unused ones null
    const char* radiusKey = "";           // its collider radius in [CreatureMaster]
    float radius = 0.2f;                  // units, before growth: that key's default
    bool moves = false;                   // false: no energy smoothing and no growth scaling
    AddSteering steering = nullptr;       // null: it never moves by itself
    Diet diet = Diet::Nothing;
    float energy = 0;                 // its eater's energy rises by this when it is swallowed
    Event Creature::*eaten = nullptr; // raised on its eater when it is swallowed; null: nothing
    const char* look = "";            // the look it wears, by name
    bool lookPerCharacter = false;    // one look variant per character, the chosen one shown
    const char* poolKey = nullptr;    // its pool's table in [SpawnMaster]; null: not pooled
    IntRange spawnRange; // its pool's default: in play at progression 0 and 1; y: pool size

    bool Hunter() const { return diet == Diet::Anything; }
    bool Pooled() const { return poolKey != nullptr; }
};

// Every kind, in the order of CreatureType.
std::span<const CreatureKind> CreatureKinds();
const CreatureKind& KindOf(CreatureType type);
// The kind of that name ("Enemy"); null for none.
const CreatureKind* FindKind(std::string_view name);
// Each kind's default collider radius, by CreatureType.
std::vector<float> DefaultRadii();
// The collider mask of a kind's touches; 0 while the physics layers are unnamed.
uint32_t TouchMask(const CreatureKind& kind);
