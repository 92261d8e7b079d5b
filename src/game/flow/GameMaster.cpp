#include "game/flow/GameMaster.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Math.hpp"
#include "engine/Random.hpp"
#include "engine/Templates.hpp"
#include "engine/Trace.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/ads/AdMaster.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/audio/SettingsMenu.hpp"
#include "game/capture/TestMaster.hpp"
#include "game/cave/CameraMaster.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/cave/MapMaster.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/creatures/Player.hpp"
#include "game/creatures/SpawnMaster.hpp"
#include "game/data/DataMaster.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/flow/UIMaster.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/menus/PlayingMenu.hpp"
#include "game/menus/QuestMaster.hpp"
#include "game/menus/ScoreMenu.hpp"
#include "game/theme/ColorMaster.hpp"

#include <cmath>
#include <cstdint>

const char* GameStateName(GameState state) {
    static const char* names[] = {"Setup",  "MainMenu", "Starting",  "Playing",
                                  "Ending", "Ended",    "Replaying", "Exiting"};
    int i = int(state);
    return i >= 0 && i < 8 ? names[i] : "Unknown";
}

const char* UIStateName(UIState state) {
    static const char* names[] = {"MainMenu", "Starting",  "Playing", "Ending",
                                  "Ended",    "Replaying", "Exiting"};
    int i = int(state);
    return i >= 0 && i < 7 ? names[i] : "Unknown";
}

void GameMaster::Describe(Schema& s) {
    s.Field("gameProgressionThreshold", gameProgressionThreshold).Positive().Max(1e6f);
    s.Field("pcTestMode", pcTestMode);
    s.Field("adsEnabled", adsEnabled);
    s.Field("recordMode", recordMode);
}

void GameMaster::Awake() {
    // Fixed order: the record is loaded before anyone reads it, the grid is sized before
    // the map master reads it, and this order is the order of every round event's handlers.
    Templates::Of(scene()).SetPlayStarted(false); // pools fill now
    colorMaster->Setup();
    dataMaster->Setup(*this);
    player->Setup(*this);
    effectsMaster->Setup(*this);
    spawnMaster->Setup(*this);
    mapGenerator->Setup();
    mapMaster->Setup(*this);
    uiMaster->Setup(*this);
    mainMenu->Setup(*this);
    settingsMenu->Setup(*this);
    playingMenu->Setup(*this);
    scoreMenu->Setup(*this);
    questMaster->Setup(*this);
    creatureMaster->Setup(*this);
    audioMaster->Setup(*this);
    adMaster->Setup(*this);
    Templates::Of(scene()).SetPlayStarted(true);
}

void GameMaster::Start() { node().StartRoutine(GameStateFlow()); }

void GameMaster::SetGameState(GameState state) {
    if (state != gameState) Trace::Write({{"gameState", GameStateName(state)}});
    gameState = state;
}

void GameMaster::RaiseRoundEvent(Event& event, std::string_view name) {
    Trace::Write({{"event", name}});
    event.Raise();
}

Routine GameMaster::GameStateFlow() {
    using Status = Creature::CreatureStatus;
    bool firstPass = true;
    RaiseRoundEvent(Reset, "Reset");
    for (;;) {
        co_await WaitUntil{[this] { return !mapMaster->generatingMap; }};
        co_await WaitSeconds{0.1};

        colorMaster->node().StartRoutine(colorMaster->ColorShift(false, firstPass));
        if (!firstPass) audioMaster->PlayMusic(dataMaster->data.music);
        firstPass = false;
        co_await WaitUntil{
            [this] { return colorMaster->panelStatus == ColorMaster::PanelStatus::FadedOut; }};

        if (gameState == GameState::Replaying) {
            RaiseRoundEvent(Spawning, "Spawning");
        } else {
            if (gameState != GameState::Setup && gameState != GameState::Exiting)
                Log::Warning(std::string("round starts from state ") + GameStateName(gameState) +
                             ": through the main menu");
            SetGameState(GameState::MainMenu);
            RaiseRoundEvent(MainMenu, "MainMenu");
            co_await WaitUntil{[this] { return uiMaster->uiState == UIState::MainMenu; }};
            co_await WaitUntil{[this] { return gameState == GameState::Starting; }};
            RaiseRoundEvent(Starting, "Starting");
        }

        co_await WaitUntil{[this] {
            return uiMaster->uiState == UIState::Playing &&
                   player->creature->creatureStatus == Status::Alive;
        }};
        SetGameState(GameState::Playing);
        RaiseRoundEvent(Ready, "Ready");

        co_await WaitUntil{[this] { return player->targetDirection != 0; }};
        RaiseRoundEvent(Playing, "Playing");

        co_await WaitUntil{[this] { return player->creature->creatureStatus == Status::Dead; }};
        audioMaster->StopMusic();
        SetGameState(GameState::Ending);
        RaiseRoundEvent(Ending, "Ending");

        co_await WaitSeconds{0.5};
        SetGameState(GameState::Ended);
        RaiseRoundEvent(Ended, "Ended");

        co_await WaitUntil{[this] {
            return gameState == GameState::Replaying || gameState == GameState::Exiting;
        }};
        RaiseRoundEvent(Reseting, "Reseting");
        colorMaster->node().StartRoutine(colorMaster->ColorShift(true, false));

        co_await WaitUntil{
            [this] { return colorMaster->panelStatus == ColorMaster::PanelStatus::FadedIn; }};

        // The ledger is asked only when an advertisement is ready: asking draws new countdowns.
        if (adMaster->TransitionAdReady() && dataMaster->CanShowAd()) {
            adMaster->ShowTransitionAd();
            co_await WaitUntil{[this] { return !adMaster->adPlaying; }};
        }
        RaiseRoundEvent(Reset, "Reset");
    }
}

void GameMaster::PlayButtonSound() { audioMaster->PlaySound(SoundEffect::MainButton, 1, 1); }

void GameMaster::StartingCall() {
    SetGameState(GameState::Starting);
    PlayButtonSound();
}

void GameMaster::ReplayingCall() {
    SetGameState(GameState::Replaying);
    PlayButtonSound();
}

void GameMaster::ExitingCall() {
    SetGameState(GameState::Exiting);
    PlayButtonSound();
}

void GameMaster::Update() {
    if (pcTestMode) DeveloperKeys();
    if (gameState == GameState::Playing)
        gameProgression = Clamp01(float(dataMaster->roundScore) / gameProgressionThreshold);
}

void GameMaster::DeveloperKeys() {
    const Input& in = input();
    if (in.GetKeyDown(Key::LeftShift)) engine().LoadScene(0);
    if (in.GetKeyDown(Key::D)) dataMaster->ResetData();
    if (in.GetKeyDown(Key::F)) colorMaster->UpdateColours();
    if (in.GetKeyDown(Key::S)) cameraMaster->PlayerCrashCameraShake();
    if (in.GetKey(Key::V)) dataMaster->AddRoundScore(1);
    if (in.GetKey(Key::N)) dataMaster->AddTotalBits(1);
    if (in.GetKeyDown(Key::P)) {
        if (auto* capture = scene().Find<TestMaster>()) capture->StartRecording();
        else Log::Info("no capture-mode controller in this scene");
    }
}

float GameMaster::Percentage(FloatRange r, float value) const {
    return r.x + (r.y - r.x) * Clamp01(value);
}

float GameMaster::Percentage(IntRange r, float value) const {
    return float(r.x) + (float(r.y) - float(r.x)) * Clamp01(value);
}

float GameMaster::InversePercentage(FloatRange r, float value) const {
    return r.x + (r.y - r.x) * Clamp01(1.0f - value);
}

float GameMaster::RandRange(FloatRange r) const { return Random::Range(r.x, r.y); }

int32_t GameMaster::RandRange(IntRange r) const { return Random::Range(r.x, r.y); }

bool GameMaster::RandomBool() const { return Random::Value() > 0.5f; }

int32_t GameMaster::RandomOne() const { return Random::Value() > 0.5f ? -1 : 1; }

int64_t GameMaster::QuestRange(IntRange r, float value) const {
    // Wrapping 32-bit difference, as the helper is defined; then single precision.
    int32_t d = int32_t(uint32_t(r.y) - uint32_t(r.x));
    float result = std::trunc(float(d) * value + float(r.x));
    // Out-of-range floats have no defined integer conversion; saturate them.
    if (!(result > -9.2233720e18f)) return result != result ? 0 : INT64_MIN;
    if (result >= 9.2233720e18f) return INT64_MAX;
    return int64_t(result);
}
