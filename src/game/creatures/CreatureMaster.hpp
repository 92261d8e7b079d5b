#pragma once
// CreatureMaster: the tuning every creature reads, the list of pooled creatures in play, and
// the clearing of the cave when a round ends.

#include "engine/Component.hpp"
#include "engine/Range.hpp"
#include "engine/Routine.hpp"
#include "engine/scenedata/Tunable.hpp"
#include "game/creatures/CreatureKinds.hpp"

#include <cstdint>
#include <string>
#include <vector>

class Creature;
class EffectsMaster;
class Player;
class Schema;
class Round;

struct CreatureMasterContext {
    Round& round;
    EffectsMaster* effects;
    const Player* player; // its creature is spared when the cave is cleared
};

class CreatureMaster : public Component {
  public:
    // clang-format off
#define BITCAVE_CREATURE_MASTER_TUNABLES(X) \
    X(float, absorbTime, 0.12f, .Between(0.0f, 60.0f), "seconds a prey takes to be drawn into its eater: the eat sound and points follow") \
    X(float, playerBaseMoveSpeed, 1.7f, .Between(0.0f, 1000.0f), "units per second") \
    X(float, playerBaseTurnSpeed, 230, .Between(0.0f, 100000.0f), "degrees per second at full deflection") \
    X(float, playerChangeSpeed, 16, .Positive().Max(10000.0f), "deflection (-1 to 1) per second: 16 turns fully after 1/16 s") \
    X(FloatRange, enemyBaseMoveSpeedRange, (FloatRange{0.5f, 0.7f}), .Within(0.0f, 1000.0f), "units per second, drawn at each appearance") \
    X(FloatRange, enemyBaseTurnSpeedRange, (FloatRange{40, 60}), .Within(0.0f, 100000.0f), "degrees per second, drawn at each appearance") \
    X(float, enemyIncreaseMoveSpeed, 1.2f, .Between(0.0f, 1000.0f), "units per second added at full progression") \
    X(float, energyTime, 0.6f, .Between(0.0f, 3600.0f), "seconds the speed bonuses take to settle") \
    X(float, energizedMoveSpeedBoost, 0.15f, .Between(0.0f, 1000.0f), "units per second per Energy eaten") \
    X(float, energizedTurnSpeedBoost, 12, .Between(0.0f, 100000.0f), "degrees per second per Energy eaten") \
    X(float, growthSize, 0.07f, .Between(0.0f, 10.0f), "scale added per growth step") \
    X(int32_t, enemyGrowthBoost, 2, .Between(0, 1000), "growth steps for eating an enemy") \
    X(int32_t, bitGrowthBoost, 1, .Between(0, 1000), "growth steps for eating a Bit") \
    X(int32_t, growthCap, 4, .Between(0, 1000), "the most growth steps a creature takes") \
    X(std::string, creatureLayer, "Creatures", .NonEmpty(), "drawing layer in play") \
    X(std::string, absorbedLayer, "Absorbed", .NonEmpty(), "drawing layer while being eaten")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_CREATURE_MASTER_TUNABLES)
    EffectsMaster* effectsMaster = nullptr;
    const Player* player = nullptr;
    // Pooled creatures out of their pools, in hand-out order; the pools add and remove them.
    const std::vector<Creature*>& aliveCreatures() const { return alive_; }
    void AddAlive(Creature& creature);
    void RemoveAlive(Creature& creature);

    // Collider radii of the kinds, before growth scaling, by CreatureType; each kind's row
    // names its key ("bitRadius") and default.
    std::vector<float> radii = DefaultRadii(); // units
    float Radius(CreatureType type) const;

    void Describe(Schema& s);
    void Setup(const CreatureMasterContext& context);
    void Ending();
    Routine ExplodeCreatures();
    // At Reseting: whatever the clearing has not taken yet leaves at once, so the next cave
    // is built empty.
    void ClearLeftovers();

  private:
    std::vector<Creature*> alive_;
};
