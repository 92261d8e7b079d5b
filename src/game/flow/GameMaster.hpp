#pragma once
// GameMaster: runs the round cycle. It raises the scene's round events, writes the round's
// status and takes the interface's start, replay and exit calls.

#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "engine/scenedata/Tunable.hpp"
#include "game/round/GameState.hpp"

class AdMaster;
class AudioMaster;
class ColorMaster;
class DataMaster;
class MapMaster;
class Player;
class Round;
class RoundCycle;
class Schema;
class UIMaster;

// What the round cycle waits on and starts.
struct GameMasterContext {
    MapMaster& map;
    ColorMaster& colors;
    AudioMaster& audio;
    DataMaster& data;
    UIMaster& ui;
    Player& player;
    AdMaster& ads;
};

class GameMaster : public Component {
  public:
    // clang-format off
#define BITCAVE_GAME_MASTER_TUNABLES(X) \
    X(float, gameProgressionThreshold, 120, .Positive().Max(1e6f), "round score (points) at which the round is at full difficulty") \
    X(float, newCaveWait, 0.05f, .Between(0.0f, 10.0f), "seconds of game time from the new cave to its colour shift") \
    X(float, scoreScreenWait, 0.35f, .Between(0.0f, 10.0f), "seconds of game time from the creature's death to the score screen (the crash is seen first)")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_GAME_MASTER_TUNABLES)

    void Describe(Schema& s);
    void Setup(const GameMasterContext& context);
    // Starts the round cycle.
    void Start() override;
    void Update() override;

    Routine GameStateFlow();

    // Bound to interface controls.
    void StartingCall();
    void ReplayingCall();
    void ExitingCall();

    void SetGameState(GameState state);

  private:
    // The scene's round, written as the cycle goes.
    RoundCycle Cycle();
    void PlayButtonSound();

    MapMaster* mapMaster_ = nullptr;
    ColorMaster* colorMaster_ = nullptr;
    AudioMaster* audioMaster_ = nullptr;
    DataMaster* dataMaster_ = nullptr;
    UIMaster* uiMaster_ = nullptr;
    Player* player_ = nullptr;
    AdMaster* adMaster_ = nullptr;
    Round* round_ = nullptr;
};
