#pragma once
// SpawnMaster: brings Bits, Energy and enemies into the cave one at a time during play, at
// random open places away from rock, other creatures and the player.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Range.hpp"
#include "engine/Routine.hpp"
#include "engine/scenedata/Tunable.hpp"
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
    // clang-format off
#define BITCAVE_SPAWN_MASTER_TUNABLES(X) \
    X(float, creatureSpacer, 0.45f, .Between(0.0f, 100.0f), "units free of rock and creatures around a spawn") \
    X(float, playerSpacerEnemy, 3.6f, .Between(0.0f, 100.0f), "units between a new enemy and the player") \
    X(float, playerSpacerEnemyMin, 1.8f, .Between(0.0f, 100.0f), "units: the least that spacing shrinks to where the open cave round the player is small") \
    X(float, enemyRoomShare, 0.25f, .Between(0.01f, 1.0f), "where the open cave round the player is small, the spacing leaves this share of the open floor beyond it (outside the cone ahead)") \
    X(float, playerSpacerItem, 0.8f, .Between(0.0f, 100.0f), "units between a new pickup and the player") \
    X(FloatRange, spawnInterval, (FloatRange{0.2f, 0.6f}), .Within(0.0f, 3600.0f), "seconds of pause after each spawn") \
    X(float, enemyGraceTime, 6.0f, .Min(0.0f), "game seconds of pickups only at a round's start") \
    X(float, enemyAheadReach, 5.0f, .Min(0.0f), "units: no new enemy this near in front of the player") \
    X(float, enemyAheadAngle, 55, .Between(0.0f, 180.0f), "degrees either side of the player's heading that count as in front") \
    X(float, enemyTelegraphTime, 1.0f, .Min(0.0f), "seconds a new enemy flickers in place, harmless, before it forms")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_SPAWN_MASTER_TUNABLES)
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
