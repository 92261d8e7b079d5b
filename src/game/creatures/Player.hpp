#pragma once
// Player: steers the player's creature and turns what it eats into score.

#include "engine/Component.hpp"
#include "engine/Event.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scenedata/Tunable.hpp"

#include <cstdint>
#include <vector>

class AudioMaster;
class CameraMaster;
class Creature;
class CreatureMaster;
class DataMaster;
class EffectsMaster;
class Node;
class Schema;
class Round;
struct RoundStatus;

struct PlayerContext {
    Round& round; // the status's developer test mode steers by keys and mouse
    CreatureMaster& creatures;
    AudioMaster& audio;
    EffectsMaster& effects;
    DataMaster& data;
    CameraMaster* camera; // none: no shake
};

class Player : public Component {
  public:
    enum class PlayerState : int32_t { Idle = 0, Moving = 1, Dead = 2 };

    PlayerState playerState = PlayerState::Idle;
    std::vector<Node*> bodies; // look variants by character index
    Node* myTransform = nullptr;
    Node* currentBodyTransform = nullptr;
    Creature* creature = nullptr;
    ParticleSystem* trailPS = nullptr; // started when the creature starts swimming
    ParticleSettings trailLook;        // the wake it leaves: a preset the scene file gives
    // clang-format off
#define BITCAVE_PLAYER_TUNABLES(X) \
    X(Vec2, spawnPos, Vec2(0, 0), .Between(-100.0f, 100.0f), "world units: where the player's creature appears every round")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_PLAYER_TUNABLES)
    Event playerMoved;   // the creature starts swimming
    // Raised at every spawn so the store shows its chosen look (ChangeCreature); with nobody
    // listening the record's character is shown.
    Event lookRequest;
    bool leftButtonDown = false, rightButtonDown = false;
    int32_t targetDirection = 0; // +1 left held, -1 only right held, 0 none
    float currentAngle = 0;      // steering deflection: -1 full right to +1 full left
    int32_t multiplier = 1;      // points per Bit
    int32_t bitsEarned = 0;      // Bits eaten since spawn
    CreatureMaster* creatureMaster = nullptr;
    AudioMaster* audioMaster = nullptr;
    EffectsMaster* effectsMaster = nullptr;
    DataMaster* dataMaster = nullptr;
    CameraMaster* cameraMaster = nullptr;
    const RoundStatus* status = nullptr;

    void Describe(Schema& s);
    void Setup(const PlayerContext& context);
    void Spawn();
    // Shows look creatureIndex and spawns the creature anew (the store's preview).
    void ChangeCreature(int creatureIndex);
    void WaitToMove();
    Routine WaitingToMove();
    // Bound to the on-screen steering controls: true when pressed, false when released.
    void LeftButtonDown(bool down) { leftButtonDown = down; }
    void RightButtonDown(bool down) { rightButtonDown = down; }
    float GetMoveSpeed() const;
    float GetTurnSpeed() const;

    void AteBit();
    void AteEnergy();
    void Eaten();
    void Crashed();
    void EarnPoints(int points);

    void Update() override;

  private:
    void ReadKeys(bool& left, bool& right) const;
};
