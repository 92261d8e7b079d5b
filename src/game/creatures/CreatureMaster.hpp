#pragma once
// CreatureMaster: the tuning every creature reads, the list of pooled creatures in play, and
// the clearing of the cave when a round ends.

#include "engine/Component.hpp"
#include "engine/Range.hpp"
#include "engine/Routine.hpp"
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
    float absorbTime = 0.12f;                       // seconds an absorption lasts
    float playerBaseMoveSpeed = 1.7f;               // units per second
    float playerBaseTurnSpeed = 230;                // degrees per second at full deflection
    float playerChangeSpeed = 16;                   // deflection (-1 to 1) per second
    FloatRange enemyBaseMoveSpeedRange{0.5f, 0.7f}; // units per second
    FloatRange enemyBaseTurnSpeedRange{40, 60};     // degrees per second
    float enemyIncreaseMoveSpeed = 1.2f;            // units per second at full progression
    float energyTime = 0.6f;                        // seconds, smoothing of the speed bonuses
    float energizedMoveSpeedBoost = 0.15f;          // units per second per Energy eaten
    float energizedTurnSpeedBoost = 12;             // degrees per second per Energy eaten
    float growthSize = 0.07f;                       // scale added per growth step
    int32_t enemyGrowthBoost = 2;                   // growth for eating an enemy
    int32_t bitGrowthBoost = 1;                     // growth for eating a Bit
    int32_t growthCap = 4;                          // the highest growth
    EffectsMaster* effectsMaster = nullptr;
    const Player* player = nullptr;
    // Pooled creatures out of their pools, in hand-out order; the pools add and remove them.
    const std::vector<Creature*>& aliveCreatures() const { return alive_; }
    void AddAlive(Creature& creature);
    void RemoveAlive(Creature& creature);
    std::string creatureLayer = "Creatures"; // drawing layer in play
    std::string absorbedLayer = "Absorbed";  // drawing layer while being eaten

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
