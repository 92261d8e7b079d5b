#include "game/menus/PlayingMenu.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/WidgetLinks.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/Player.hpp"
#include "game/data/DataMaster.hpp"
#include "game/flow/GameMaster.hpp"

#include <string>

Result<void> PlayingMenu::BindWidgets(const Canvas& canvas) {
    WidgetLinks w(canvas, "in-round display");
    playingMenuRect = w.Get<RectTransform>("playingMenuRect");
    playingMenuCenterRect = w.Get<RectTransform>("playingMenuCenterRect");
    roundScoreText = w.Get<Text>("roundScoreText");
    totalBitsText = w.Get<Text>("totalBitsText");
    promptButtonsParent = w.NodeNamed("promptButtonsParent");
    pausePanel = w.NodeNamed("pausePanel");
    pausedPanel = w.NodeNamed("pausedPanel");
    pausedPanelCanvasGroup = w.Get<Panel>("pausedPanel");
    pausedImage = w.NodeNamed("pausedImage");
    countdownText = w.Get<Text>("countdownText");
    return w.Check();
}

void PlayingMenu::Setup(GameMaster& g) {
    gm = &g;
    player = g.player;
    dataMaster = g.dataMaster;
    g.Reset += [this] { ShowButtonsPrompt(); };
    g.Ending += [this] {
        HideButtonsPrompt();
        CancelPause();
    };
    dataMaster->roundScoreUpdate += [this] { RoundScoreUpdated(); };
    dataMaster->totalBitUpdate += [this] { TotalBitsUpdated(); };
    player->playerMoved += [this] { HideButtonsPrompt(); };
    roundScoreAnimator = Animator::On(roundScoreText->node());
    scene().focusLost += [this] { FocusLost(); };
}

void PlayingMenu::ShowButtonsPrompt() {
    promptButtonsParent->SetActive(true);
}

void PlayingMenu::HideButtonsPrompt() {
    promptButtonsParent->SetActive(false);
}

void PlayingMenu::RoundScoreUpdated() {
    roundScoreText->SetText(std::to_string(dataMaster->roundScore));
    if (roundScoreAnimator) roundScoreAnimator->SetTrigger("Score");
}

void PlayingMenu::TotalBitsUpdated() {
    totalBitsText->SetText(dataMaster->GetTotalBitsString());
}

void PlayingMenu::ShowPausedOverlay() {
    pausedImage->SetActive(true);
    countdownText->node().SetActive(false);
    pausedPanelCanvasGroup->interactable = true;
}

void PlayingMenu::PauseToggle() {
    if (gm->gameState != GameState::Playing) {
        Log::Error(std::string("Can't Pause In State: ") + GameStateName(gm->gameState));
        return;
    }
    if (!isActive()) { // hidden (capture mode): no overlay and no countdown could resume it
        Log::Info("the in-round display is hidden: no pause");
        return;
    }
    if (pauseState == PauseState::UnPaused) {
        // A creature that has crashed or is being eaten ends the round: a pause now would
        // stop the end of the round halfway.
        if (!player->creature ||
            player->creature->creatureStatus != Creature::CreatureStatus::Alive) {
            Log::Info("the round is ending: no pause");
            return;
        }
        engine().SetTimeScale(0);
        pausePanel->SetActive(false);
        ShowPausedOverlay();
        pausedPanel->SetActive(true);
        pauseState = PauseState::Paused;
        return;
    }
    Log::Info("unpausing game");
    countdown_ = node().StartRoutine(UnPauseGame());
}

Routine PlayingMenu::UnPauseGame() {
    pausedPanelCanvasGroup->interactable = false;
    pausedImage->SetActive(false);
    countdownText->node().SetActive(true);
    AudioMaster* audio = gm->audioMaster;
    audio->PlaySound(SoundEffect::ToggleOff, 1, 1);
    countdownText->SetText("3");
    co_await WaitRealSeconds{1};
    audio->PlaySound(SoundEffect::MainButton, 1, 1);
    countdownText->SetText("2");
    co_await WaitRealSeconds{1};
    audio->PlaySound(SoundEffect::ToggleOn, 1, 1);
    countdownText->SetText("1");
    co_await WaitRealSeconds{1};
    pausedPanel->SetActive(false);
    pausePanel->SetActive(true);
    pauseState = PauseState::UnPaused;
    engine().SetTimeScale(1);
}

void PlayingMenu::CancelPause() {
    if (pauseState == PauseState::UnPaused) return;
    countdown_.Stop();
    pausedPanel->SetActive(false);
    pausePanel->SetActive(true);
    pauseState = PauseState::UnPaused;
    engine().SetTimeScale(1);
}

void PlayingMenu::FocusLost() {
    if (gm->gameState != GameState::Playing) return;
    if (pauseState == PauseState::UnPaused) {
        PauseToggle();
    } else if (countdown_.IsRunning()) {
        // The player is away: the countdown would resume a round nobody watches.
        countdown_.Stop();
        ShowPausedOverlay();
    }
}
