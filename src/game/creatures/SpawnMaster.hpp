#pragma once
// SpawnMaster: brings Bits, Energy and enemies into the cave one at a time during play, at
// random open places away from rock, other creatures and the player.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Range.hpp"
#include "engine/Routine.hpp"
#include "game/creatures/CreatureKinds.hpp"

#include <cstdint>
#include <string>
#include <vector>

class AudioMaster;
class CreatureGroup;
class CreatureMaster;
class DataMaster;
class EffectsMaster;
class Enemy;
class MapMaster;
class MeshGenerator;
class PhysicsWorld;
class Player;
class Schema;
class Round;
struct RoundStatus;

struct SpawnMasterContext {
    Round& round;
    CreatureMaster& creatures;
    EffectsMaster* effects;
    AudioMaster* audio;
    Player* player;
    const DataMaster* data; // the record's character dresses the enemies
    MapMaster* map;         // none: every spawn at the origin
    MeshGenerator* mesh;    // none: no rock to keep clear of
};

class SpawnMaster : public Component {
  public:
    float creatureSpacer = 0.45f;          // units free of rock and creatures around a spawn
    float playerSpacerEnemy = 3.6f;        // units free of the player around a new enemy
    // Where the open cave round the player is smaller than that, the spacing shrinks so that
    // enemyRoomShare of the open cave lies beyond it, but never below playerSpacerEnemyMin.
    float playerSpacerEnemyMin = 1.8f;
    float enemyRoomShare = 0.25f;
    float playerSpacerItem = 0.8f;         // units free of the player around a new pickup
    FloatRange spawnInterval{0.2f, 0.6f};  // seconds of pause after a spawn
    float enemyGraceTime = 6.0f;          // game seconds after Playing before any enemy comes
    float enemyAheadReach = 5.0f;         // units: no new enemy this near in front of the player
    float enemyAheadAngle = 55;           // degrees either side of the player's heading
    float enemyTelegraphTime = 1.0f;      // seconds an enemy flickers in place before it forms
    Vec2 spawnPos;
    // The entries each turn chooses among, uniformly (a group listed twice comes twice as often).
    std::vector<CreatureGroup*> creatureGroups;
    std::vector<std::string> creatureGroupNames{"Bit", "Bit", "Bit", "Enemy",
                                                "Energy"}; // read into creatureGroups at setup
    std::vector<CreatureGroup*> pools; // one per pooled kind, in the order of the kinds' table
    // The pools the game's rules name; every rule goes through the kinds' rows instead.
    CreatureGroup* enemyCreatureGroup = nullptr;
    CreatureGroup* bitCreatureGroup = nullptr;
    CreatureGroup* energyCreatureGroup = nullptr;
    std::vector<Enemy*> enemies;                          // every pooled enemy, in pool order
    uint32_t preyMask = 0, enemyMask = 0, playerMask = 0; // physics layer masks
    const RoundStatus* status = nullptr;
    MapMaster* mapMaster = nullptr;
    MeshGenerator* meshGenerator = nullptr;
    const Player* player = nullptr;
    const DataMaster* dataMaster = nullptr;

    void Describe(Schema& s);
    void Setup(const SpawnMasterContext& context);
    void Playing();
    Routine SpawnInterval();
    bool ValidSpawnPos(CreatureGroup& group);
    bool NotTouchingCave(Vec2 origin, float radius) const;
    bool NotTouchingPrey(Vec2 origin, float radius) const;
    bool NotTouchingEnemy(Vec2 origin, float radius) const;
    bool NotTouchingPlayer(Vec2 origin, float radius) const;
    // False inside the cone the player is swimming into, out to enemyAheadReach.
    bool NotAheadOfPlayer(Vec2 origin) const;
    // The player spacing of a new enemy in this cave, from where the player is now.
    float EnemySpacer() const;
    // Samples the open floor of the safe rectangle, clear of rock by creatureSpacer.
    void MeasureCave();
    const std::vector<Vec2>& OpenSpots() const { return openSpots_; }
    // The pool of that kind; null when it has none.
    CreatureGroup* Pool(CreatureType type) const;

  private:
    double playingSince_ = 0; // game clock at the round's Playing
    std::vector<Vec2> openSpots_; // the cave's open floor, measured at Playing
    float PlayerRadius() const;
    bool NoneOnLayers(Vec2 origin, float radius, uint32_t mask) const;
    PhysicsWorld* world_ = nullptr;
    RoutineHandle spawning_;
};
