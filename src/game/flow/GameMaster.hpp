#pragma once
// GameMaster: wires every controller of the game scene, runs the round cycle and carries
// the range and chance helpers.

#include "engine/Component.hpp"
#include "engine/Event.hpp"
#include "engine/Range.hpp"
#include "engine/Routine.hpp"
#include "game/flow/GameState.hpp"

#include <cstdint>
#include <string_view>

class DataMaster;
class AdMaster;
class CameraMaster;
class AudioMaster;
class Player;
class UIMaster;
class MainMenu;
class SettingsMenu;
class PlayingMenu;
class ScoreMenu;
class QuestMaster;
class MapMaster;
class MapGenerator;
class MeshGenerator;
class SpawnMaster;
class CreatureMaster;
class EffectsMaster;
class ColorMaster;
class Schema;

class GameMaster : public Component {
  public:
    // Round events, in field order.
    Event Reseting, Reset, Spawning, MainMenu, Starting, Ready, Playing, Ending, Ended;

    GameState gameState = GameState::Setup;
    float gameProgression = 0;            // 0..1, how far the round is towards the threshold
    float gameProgressionThreshold = 120; // round score (points) at which progression is 1

    // Controllers, set by the scene.
    DataMaster* dataMaster = nullptr;
    AdMaster* adMaster = nullptr;
    CameraMaster* cameraMaster = nullptr;
    AudioMaster* audioMaster = nullptr;
    Player* player = nullptr;
    UIMaster* uiMaster = nullptr;
    ::MainMenu* mainMenu = nullptr;
    SettingsMenu* settingsMenu = nullptr;
    PlayingMenu* playingMenu = nullptr;
    ScoreMenu* scoreMenu = nullptr;
    QuestMaster* questMaster = nullptr;
    MapMaster* mapMaster = nullptr;
    MapGenerator* mapGenerator = nullptr;
    MeshGenerator* meshGenerator = nullptr;
    SpawnMaster* spawnMaster = nullptr;
    CreatureMaster* creatureMaster = nullptr;
    EffectsMaster* effectsMaster = nullptr;
    ColorMaster* colorMaster = nullptr;

    bool pcTestMode = false; // developer keys and mouse
    bool adsEnabled = true;  // start the advertising service
    bool recordMode = false; // capture mode: the score screen does nothing

    void Describe(Schema& s);

    // Creation-time wiring, in its fixed order.
    void Awake() override;
    // Starts the round cycle.
    void Start() override;
    void Update() override;

    Routine GameStateFlow();

    // Bound to interface controls.
    void StartingCall();
    void ReplayingCall();
    void ExitingCall();

    void SetGameState(GameState state);

    // Range and chance helpers.
    float Percentage(FloatRange range, float value) const;
    float Percentage(IntRange range, float value) const;
    float InversePercentage(FloatRange range, float value) const;
    float RandRange(FloatRange range) const;
    int32_t RandRange(IntRange range) const;
    bool RandomBool() const;
    int32_t RandomOne() const;
    int64_t QuestRange(IntRange range, float value) const;

  private:
    void RaiseRoundEvent(Event& event, std::string_view name);
    void DeveloperKeys();
    void PlayButtonSound();
};
