#pragma once
// Creature: the common rules of everything that swims in the cave: kind, life-cycle status,
// energy and growth, who crashes and who eats whom, and the absorption of an eaten creature.

#include "engine/Component.hpp"
#include "engine/Event.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "game/creatures/CreatureKinds.hpp"
#include "game/looks/CreatureCues.hpp"

#include <cstdint>
#include <string>
#include <vector>

class Collider2D;
class CreatureGroup;
class CreatureMaster;
class Digital;
class EffectsMaster;
class MeshRenderer;
class Node;

struct CreatureContext {
    CreatureMaster& creatures;
    EffectsMaster* effects; // none: no bursts
};

// The look's events (eatEvent, energizedEvent, denergizedEvent) come from CreatureCues.
class Creature : public Component, public CreatureCues {
  public:
    using CreatureType = ::CreatureType;
    enum class CreatureStatus : int32_t {
        Spawning = 0,   // digitizing in: cannot eat or be eaten
        Alive = 1,      // in play
        Absorbed = 2,   // being drawn into its eater
        Despawning = 3, // deconstructing out
        Dead = 4,       // inactive, back in its pool if it has one
    };

    CreatureStatus creatureStatus = CreatureStatus::Dead;
    CreatureType creatureType = CreatureType::Player;
    bool moves = true; // false: no energy smoothing and no growth scaling (pickups)
    Node* myTransform = nullptr;
    Node* bodyTransform = nullptr;   // the first child: the look
    float energy = 0;                // Energy pickups eaten this life
    int32_t growth = 0;              // 0 to the creature master's growthCap
    float growthSize = 1;            // uniform scale while alive
    float energyMoveSpeedOutput = 0; // units per second added to the base move speed
    float energyTurnSpeedOutput = 0; // degrees per second added to the base turn speed
    Digital* digital = nullptr;

    Event spawnEvent, crashEvent, eatenEvent, deadEvent, ateEnemy, ateBit, ateEnergy;

    CreatureGroup* parentGroup = nullptr;       // none for the player's creature
    MeshRenderer* bodySpriteRenderer = nullptr; // sizes the crash explosion
    std::vector<MeshRenderer*> sprites;         // the shown look's renderers
    EffectsMaster* effectsMaster = nullptr;
    CreatureMaster* creatureMaster = nullptr;
    float energyMoveVelocity = 0, energyTurnVelocity = 0; // smoothing state, kept across lives

    // Once, at scene setup, by the creature's owner (the player, or its pool).
    void Setup(const CreatureContext& context, CreatureGroup* group);
    // Takes the body and its shown renderers; again whenever the look changes.
    void SetupBody();
    void Spawn(Vec2 pos);
    void SetSortingLayer(const std::string& layer);
    bool CanEat(const Creature& prey) const;
    // On the prey: starts being absorbed into creature; the first step runs now.
    void GetEaten(Creature& creature);
    // On the eater, when the absorption of prey completes.
    void EatCreature(Creature& prey);
    void GainEnergy(int e);
    void GainGrowth(int e);
    void Death(bool instant);
    void Explode();

    // The digitize transition's events.
    void Digitized();
    void Deconstructing();
    void Deconstructed();

    void Update() override;

    // One step of critically damped smoothing from current toward target.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float deltaTime);

  private:
    void Contact(Collider2D& other);
    Routine BeingEaten(Creature* eater, uint32_t eaterLife);

    RoutineHandle absorbing_;
    uint32_t life_ = 0; // raised at every spawn, so a respawned eater is not the one that ate
};
