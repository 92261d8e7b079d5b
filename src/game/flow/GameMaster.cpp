/*
 * Carries each round from a fresh cave to the next reset in one endless routine, which pauses
 * until another controller's state or a button call lets it go on. Button calls and the routine
 * meet in the round's status: a call writes a game state and the routine's waits notice it. The
 * controllers must be stored by Setup before Start, because the routine and Update use them
 * without a null check.
 */
#include "game/flow/GameMaster.hpp"

#include "engine/Log.hpp"
#include "engine/Math.hpp"
#include "engine/Node.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/ads/AdMaster.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/cave/MapMaster.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/Player.hpp"
#include "game/data/DataMaster.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/round/RoundCycle.hpp"
#include "game/theme/ColorMaster.hpp"

#include <string>

void GameMaster::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_GAME_MASTER_TUNABLES, s);
    BITCAVE_READ_TUNABLES_OF(BITCAVE_ROUND_SWITCHES, s, Cycle().status());
}

void GameMaster::Setup(const GameMasterContext& c) {
    mapMaster_ = &c.map;
    colorMaster_ = &c.colors;
    audioMaster_ = &c.audio;
    dataMaster_ = &c.data;
    uiMaster_ = &c.ui;
    player_ = &c.player;
    adMaster_ = &c.ads;
}

void GameMaster::Start() { node().StartRoutine(GameStateFlow()); }

// The scene's round is looked up on first use and kept, so Describe can reach its status before
// Setup or Start has run.
RoundCycle GameMaster::Cycle() {
    if (!round_) round_ = &Round::Of(scene());
    return RoundCycle(*round_);
}

void GameMaster::SetGameState(GameState state) {
    Cycle().SetGameState(state);
}

Routine GameMaster::GameStateFlow() {
    using Status = Creature::CreatureStatus;
    RoundCycle round = Cycle();
    const RoundStatus& status = round.status();
    bool firstPass = true;
    // The first Reset comes from here and later ones from the end of the loop, so a pass starts
    // right after a Reset.
    round.Raise(RoundEvent::Reset);
    for (;;) {
        co_await WaitUntil{[this] { return !mapMaster_->generatingMap; }};
        co_await WaitSeconds{newCaveWait};

        colorMaster_->node().StartRoutine(colorMaster_->ColorShift(false, firstPass));
        if (!firstPass) audioMaster_->PlayMusic(dataMaster_->data.music);
        firstPass = false;
        co_await WaitUntil{
            [this] { return colorMaster_->panelStatus == ColorMaster::PanelStatus::FadedOut; }};

        // Replaying is still set from the last wait of the previous pass, so a replay skips the
        // menu; Exiting and the first pass go through it.
        if (status.gameState == GameState::Replaying) {
            round.Raise(RoundEvent::Spawning);
        } else {
            if (status.gameState != GameState::Setup && status.gameState != GameState::Exiting)
                Log::Warning(std::string("round starts from state ") +
                             GameStateName(status.gameState) + ": through the main menu");
            round.SetGameState(GameState::MainMenu);
            round.Raise(RoundEvent::MainMenu);
            // A start call made before the menu screen is reached stays in the status, and the
            // second wait then passes at once.
            co_await WaitUntil{[this] { return uiMaster_->uiState == UIState::MainMenu; }};
            co_await WaitUntil{[&status] { return status.gameState == GameState::Starting; }};
            round.Raise(RoundEvent::Starting);
        }

        // Waiting for Alive keeps a creature still Dead from the last round from ending the new
        // one at the death wait below.
        co_await WaitUntil{[this] {
            return uiMaster_->uiState == UIState::Playing &&
                   player_->creature->creatureStatus == Status::Alive;
        }};
        round.SetGameState(GameState::Playing);
        round.Raise(RoundEvent::Ready);

        // The state is already Playing here, but the Playing event waits for the player's first
        // direction.
        co_await WaitUntil{[this] { return player_->targetDirection != 0; }};
        round.Raise(RoundEvent::Playing);

        co_await WaitUntil{[this] { return player_->creature->creatureStatus == Status::Dead; }};
        audioMaster_->StopMusic();
        round.SetGameState(GameState::Ending);
        round.Raise(RoundEvent::Ending);

        co_await WaitSeconds{scoreScreenWait};
        // This overwrites a replay or exit call made during the score wait, so the cycle answers
        // those made from here on.
        round.SetGameState(GameState::Ended);
        round.Raise(RoundEvent::Ended);

        co_await WaitUntil{[&status] {
            return status.gameState == GameState::Replaying ||
                   status.gameState == GameState::Exiting;
        }};
        round.Raise(RoundEvent::Reseting);
        colorMaster_->node().StartRoutine(colorMaster_->ColorShift(true, false));

        co_await WaitUntil{
            [this] { return colorMaster_->panelStatus == ColorMaster::PanelStatus::FadedIn; }};

        // The ledger is asked only when an advertisement is ready: asking draws new countdowns.
        if (adMaster_->TransitionAdReady() && dataMaster_->CanShowAd()) {
            adMaster_->ShowTransitionAd();
            co_await WaitUntil{[this] { return !adMaster_->adPlaying; }};
        }
        round.Raise(RoundEvent::Reset);
    }
}

void GameMaster::PlayButtonSound() {
    audioMaster_->PlaySound(SoundEffect::MainButton, 1, 1);
}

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
    RoundStatus& status = Cycle().status();
    // With the default threshold of 120, a score of 60 gives 0.5 and 150 is clamped to 1; outside
    // Playing the last value stays.
    if (status.gameState == GameState::Playing)
        status.gameProgression = Clamp01(float(dataMaster_->roundScore) / gameProgressionThreshold);
}
