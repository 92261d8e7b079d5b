#include "game/menus/PlayingMenu.hpp"

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/WidgetLinks.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/Player.hpp"
#include "game/data/DataMaster.hpp"
#include "game/menus/SettingsMenu.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/round/Round.hpp"

#include <algorithm>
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
    if (Node* hint = canvas.Find("hintText")) hintText = hint->GetComponent<Text>();
    if (hintText) hintPlate = canvas.Get<RectTransform>("hintPlate");
    if (Node* flash = canvas.Find("deathFlash")) deathFlash = flash->GetComponent<Image>();
    if (Node* ring = canvas.Find("headingRing")) headingRing = ring->GetComponent<RectTransform>();
    if (Node* dot = canvas.Find("headingDot")) headingDot = dot->GetComponent<RectTransform>();
    if (Node* bar = canvas.Find("playingBar")) playingBar = bar->GetComponent<RectTransform>();
    if ((multiplierBadge = canvas.Find("multiplierBadge")))
        if (Node* text = canvas.Find("multiplierText")) multiplierText = text->GetComponent<Text>();
    return w.Check();
}

void PlayingMenu::Setup(const PlayingMenuContext& c) {
    status = &c.round.status();
    player = &c.player;
    dataMaster = &c.data;
    audioMaster = &c.audio;
    settingsMenu = c.settings;
    creatureMaster = c.creatures;
    uiMaster = c.ui;
    mapGenerator = c.cave;
    c.round.On(RoundEvent::Reset, RoundPhase::Screens, "PlayingMenu.ShowButtonsPrompt",
               [this] { ShowButtonsPrompt(); });
    // From Ready; again at Playing, after the spawner's routine that starts then (the spawner
    // handles it in the World phase, before the screens).
    auto followHints = [this] {
        hintFollower_.Stop();
        // Capture mode hides the display: no hints to place then.
        if (hintText && hints_ && player && status && node().ActiveInHierarchy())
            hintFollower_ = node().StartRoutine(FollowHints());
    };
    c.round.On(RoundEvent::Ready, RoundPhase::Screens, "PlayingMenu.FollowHints", followHints);
    c.round.On(RoundEvent::Playing, RoundPhase::Screens, "PlayingMenu.FollowHints", followHints);
    c.round.On(RoundEvent::Ending, RoundPhase::Screens, "PlayingMenu.Ending", [this] {
        HideButtonsPrompt();
        CancelPause();
        bool calm = settingsMenu && settingsMenu->reducedMotion();
        if (deathFlash && !calm && node().ActiveInHierarchy()) node().StartRoutine(FlashDeath());
    });
    dataMaster->roundScoreUpdate += [this] { RoundScoreUpdated(); };
    dataMaster->totalBitUpdate += [this] { TotalBitsUpdated(); };
    player->playerMoved += [this] { HideButtonsPrompt(); };
    roundScoreAnimator = Animator::On(roundScoreText->node());
    // One settings file, one owner: the settings menu's, else one of its own.
    if (settingsMenu && settingsMenu->isSetUp()) {
        hints_ = &settingsMenu->hintsAndComfort();
    } else {
        ownHints_ = std::make_unique<HintsAndComfort>(dataMaster->saveFolder);
        hints_ = ownHints_.get();
    }
    scene().focusLost += [this] { FocusLost(); };
}

void PlayingMenu::Update() {
    // In play the hints follow in a routine of their own (FollowHints).
    if (hintText && hints_ && player && status && status->gameState != GameState::Playing)
        UpdateHints();
    if (!multiplierBadge || !player) return;
    bool inRound = status && status->gameState == GameState::Playing;
    int32_t m = inRound ? player->multiplier : 1;
    if (m == shownMultiplier_) return;
    shownMultiplier_ = m;
    multiplierBadge->SetActive(m > 1);
    if (multiplierText && m > 1) multiplierText->SetText("x" + std::to_string(m));
}

void PlayingMenu::PlaceCountdown() {
    const CameraComponent* cam = CameraComponent::Main(scene());
    RectTransform* countdown = countdownText->node().GetComponent<RectTransform>();
    Vec2 screen = input().screenSize();
    if (!cam || !player || !countdown || screen.x <= 0 || screen.y <= 0) return;
    PixelRect field{0, 0, int(screen.x), int(screen.y)};
    Vec2 at = cam->ToCamera().WorldToPixel(player->node().WorldPosition(), field);
    Vec2 anchor{at.x / screen.x, 1 - at.y / screen.y}; // y up, as the interface counts
    float scale = uiMaster && uiMaster->canvas ? uiMaster->canvas->scaleFactor() : 1;
    if (scale <= 0) return;
    if (uiMaster && uiMaster->canvas) uiMaster->canvas->Layout();
    // The countdown, and the paused badge with its resume button, go in the middle of the larger
    // room beside the creature: above it up to the top bar, or below it, clear of its heading.
    const float top =
        (playingBar ? playingBar->ScreenBounds().max.y : input().safeInsets().top) + barGap * scale;
    const float bottom = screen.y - input().safeInsets().bottom;
    const float clear = (headingDotReach + 40) * scale;
    const float above = at.y - clear - top, below = bottom - at.y - clear;
    const float target = above > below ? (top + at.y - clear) / 2 : (at.y + clear + bottom) / 2;
    countdown->position.y = MoveInto(*countdown, target, top, bottom, scale);
    if (auto* paused = pausedImage ? pausedImage->GetComponent<RectTransform>() : nullptr)
        paused->position.y = MoveInto(*paused, target, top, bottom, scale);
    Vec2 heading = Rotate({0, 1}, player->node().rotation);
    if (headingRing) {
        headingRing->SetAnchors(anchor, anchor);
        headingRing->position = {};
    }
    if (headingDot) {
        headingDot->SetAnchors(anchor, anchor);
        headingDot->position = heading * headingDotReach;
    }
}

float PlayingMenu::MoveInto(const RectTransform& r, float centre, float top, float bottom,
                            float scale) const {
    if (!r.node().ActiveInHierarchy()) return r.position.y;
    // Its box as laid out, before the move (y down): centred on `centre`, then kept inside,
    // below the top first.
    const Bounds2 box = r.rect();
    float shift = centre - box.Center().y;
    shift = std::min(shift, bottom - box.max.y);
    shift = std::max(shift, top - box.min.y);
    return -shift / scale; // the interface counts y up
}

Routine PlayingMenu::FlashDeath() {
    // The round ends on the player's death: a brief white flash marks the hit.
    deathFlash->node().SetActive(true);
    // The fade is linear in unscaled time, so the time scale does not stretch it. With the
    // defaults, opacity goes from 0.55 through 0.275 at 0.11 seconds towards 0.
    for (float t = 0; t < deathFlashTime; t += time().unscaledDeltaTime) {
        deathFlash->color = deathFlash->color.WithAlpha(deathFlashAlpha * (1 - t / deathFlashTime));
        co_await NextFrame{};
    }
    deathFlash->node().SetActive(false);
}

void PlayingMenu::ShowButtonsPrompt() {
    promptButtonsParent->SetActive(true);
}

void PlayingMenu::HideButtonsPrompt() {
    promptButtonsParent->SetActive(false);
}

void PlayingMenu::RoundScoreUpdated() {
    roundScoreText->SetText(std::to_string(dataMaster->roundScore));
    // Without an animator the score still changes, just without its effect.
    if (roundScoreAnimator) roundScoreAnimator->SetTrigger("Score");
}

void PlayingMenu::TotalBitsUpdated() {
    totalBitsText->SetText(dataMaster->GetTotalBitsString());
}

// Shared by a new pause and by a countdown that was interrupted, so it must undo what UnPauseGame
// changed: badge back, number hidden, panel interactable again.
void PlayingMenu::ShowPausedOverlay() {
    pausedImage->SetActive(true);
    countdownText->node().SetActive(false);
    pausedPanelCanvasGroup->interactable = true;
    PlaceCountdown(); // the heading marks show while paused too
}

void PlayingMenu::PauseToggle() {
    if (status->gameState != GameState::Playing) {
        Log::Error(std::string("Can't Pause In State: ") + GameStateName(status->gameState));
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
        pausedPanel->SetActive(true); // laid out, so the overlay can be placed
        ShowPausedOverlay();
        pauseState = PauseState::Paused;
        return;
    }
    Log::Info("unpausing game");
    countdown_ = node().StartRoutine(UnPauseGame());
}

// Waits in real seconds because the time scale is still 0 here; a wait in game time would never
// end. The panel is made non-interactable first, so it takes no taps during the count, and time
// restarts last, after the panels and pauseState are back to normal.
Routine PlayingMenu::UnPauseGame() {
    pausedPanelCanvasGroup->interactable = false;
    pausedImage->SetActive(false);
    countdownText->node().SetActive(true);
    PlaceCountdown();
    AudioMaster* audio = audioMaster;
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
    // The countdown must stop first, or it would run on and change the panels and the time scale
    // again later.
    countdown_.Stop();
    pausedPanel->SetActive(false);
    pausePanel->SetActive(true);
    pauseState = PauseState::UnPaused;
    engine().SetTimeScale(1);
}

// Going through PauseToggle keeps its refusals in force here too. If the paused overlay is already
// up with no countdown running, nothing needs to change.
void PlayingMenu::FocusLost() {
    if (status->gameState != GameState::Playing) return;
    if (pauseState == PauseState::UnPaused) {
        PauseToggle();
    } else if (countdown_.IsRunning()) {
        // The player is away: the countdown would resume a round nobody watches.
        countdown_.Stop();
        ShowPausedOverlay();
    }
}
