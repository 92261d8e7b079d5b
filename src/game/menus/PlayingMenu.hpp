#pragma once
// PlayingMenu: the in-round display: the round score and the Bits total, the turn-buttons
// prompt until the player first moves, and the pause with its three-second real-time resume
// countdown. A window that loses focus pauses a running round; resuming is the player's tap.

#include "engine/Component.hpp"
#include "engine/Result.hpp"
#include "engine/Routine.hpp"
#include "game/menus/OnboardingHints.hpp"

#include <cstdint>
#include <memory>

class Animator;
class AudioMaster;
class Canvas;
class CreatureMaster;
class DataMaster;
class Image;
class Node;
class Panel;
class Player;
class RectTransform;
class SettingsMenu;
class Text;
class UIMaster;
struct RoundEvents;
struct RoundStatus;

struct PlayingMenuContext {
    RoundEvents& round;
    const RoundStatus& status; // pausing belongs to play
    Player& player;
    DataMaster& data;
    AudioMaster& audio;
    SettingsMenu* settings;    // its settings file and reduced motion; none: a file of its own
    CreatureMaster* creatures; // what is in the cave, for the hints
    UIMaster* ui;              // its canvas's scale
};

class PlayingMenu : public Component {
  public:
    enum class PauseState : int32_t { UnPaused = 0, Paused = 1 };

    RectTransform* playingMenuRect = nullptr;
    RectTransform* playingMenuCenterRect = nullptr;
    Text* roundScoreText = nullptr;
    Text* totalBitsText = nullptr;
    Animator* roundScoreAnimator = nullptr;
    Node* promptButtonsParent = nullptr;
    PauseState pauseState = PauseState::UnPaused;
    Node* pausePanel = nullptr;
    Node* pausedPanel = nullptr;
    Panel* pausedPanelCanvasGroup = nullptr;
    Node* pausedImage = nullptr;
    Text* countdownText = nullptr;
    Node* multiplierBadge = nullptr; // optional: "xN" beside the score while N > 1
    Text* multiplierText = nullptr;
    Text* hintText = nullptr;  // optional: the first-run hints, one line at a time
    Image* deathFlash = nullptr; // optional: a white flash over the screen when the round ends
    RectTransform* headingRing = nullptr; // optional: round the creature during the countdown
    RectTransform* headingDot = nullptr;  // optional: ahead of it, along its heading
    float headingDotReach = 120;          // reference pixels from the creature's centre
    float countdownShift = 0.24f;         // of the height: the countdown and paused badge move away
    float deathFlashAlpha = 0.55f; // its opacity at the start
    float deathFlashTime = 0.22f;  // seconds (real time) it takes to fade
    float hintSeconds = 2.8f;  // how long a hint about a new kind of creature stays
    const RoundStatus* status = nullptr;
    Player* player = nullptr;
    DataMaster* dataMaster = nullptr;
    AudioMaster* audioMaster = nullptr;
    SettingsMenu* settingsMenu = nullptr;
    CreatureMaster* creatureMaster = nullptr;
    UIMaster* uiMaster = nullptr;

    Result<void> BindWidgets(const Canvas& canvas);
    void Setup(const PlayingMenuContext& context);

    void ShowButtonsPrompt();
    void HideButtonsPrompt();
    void RoundScoreUpdated();
    void TotalBitsUpdated();
    void PauseToggle();
    Routine UnPauseGame();
    // The window lost focus or the app went to the background.
    void FocusLost();
    // The round has ended: a pause still up would hold its end for ever.
    void CancelPause();
    // Keeps the multiplier badge in step with the player's multiplier.
    void Update() override;

  private:
    void ShowPausedOverlay();
    RoutineHandle countdown_;
    int32_t shownMultiplier_ = 0;
    void UpdateHints();
    Routine FlashDeath();
    // Puts the countdown in the half of the screen away from the creature and marks where it
    // is heading, so the player is ready for the turn the round resumes into.
    void PlaceCountdown();
    OnboardingHints* hints_ = nullptr;
    std::unique_ptr<OnboardingHints> ownHints_;
    int hintShowing_ = -1;  // the hint on screen, -1 none
    int creatureHint_ = -1; // the latest hint about a kind of creature
    float hintLeft_ = 0;    // seconds the creature hint on screen has left
    bool turnedLeft_ = false, turnedRight_ = false;
};
