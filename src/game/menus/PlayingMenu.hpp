#pragma once
// PlayingMenu: the in-round display: the round score and the Bits total, the turn-buttons
// prompt until the player first moves, and the pause with its three-second real-time resume
// countdown. A window that loses focus pauses a running round; resuming is the player's tap.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Result.hpp"
#include "engine/Routine.hpp"
#include "engine/render/RenderTypes.hpp"
#include "game/menus/HintsAndComfort.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class Animator;
class AudioMaster;
class Canvas;
class CreatureMaster;
class DataMaster;
class Image;
class MapGenerator;
class Node;
class Panel;
class Player;
class RectTransform;
class SettingsMenu;
class Text;
class UIMaster;
class Round;
struct RoundStatus;

struct PlayingMenuContext {
    Round& round; // the status: pausing belongs to play
    Player& player;
    DataMaster& data;
    AudioMaster& audio;
    SettingsMenu* settings;    // its settings file and reduced motion; none: a file of its own
    CreatureMaster* creatures; // what is in the cave, for the hints
    UIMaster* ui;              // its canvas's scale
    MapGenerator* cave;        // where the hints find open floor; none: they keep their place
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
    Text* hintText = nullptr;           // optional: the first-run hints, one at a time
    RectTransform* hintPlate = nullptr; // optional: the plate the hint reads on, placed with it
    Image* deathFlash = nullptr; // optional: a white flash over the screen when the round ends
    RectTransform* headingRing = nullptr; // optional: round the creature during the countdown
    RectTransform* headingDot = nullptr;  // optional: ahead of it, along its heading
    RectTransform* playingBar = nullptr;  // optional: the top bar the paused group keeps below
    float headingDotReach = 120;          // reference pixels from the creature's centre
    float barGap = 32;                    // reference pixels the countdown keeps below the top bar
    float deathFlashAlpha = 0.55f; // its opacity at the start
    float deathFlashTime = 0.22f;  // seconds (real time) it takes to fade
    float hintSeconds = 2.8f;  // how long a hint about a new kind of creature stays
    // A hint sits over open floor, clear of every creature, nearest this height of the screen
    // (a fraction from the bottom), in one line or two, whichever finds room first.
    float hintWantedHeight = 0.3f;
    Vec2 hintPadding{30, 16};        // reference pixels of plate round the text
    float hintTopClear = 240;        // reference pixels under the top bar it keeps off
    float hintRockMargin = 0.18f;    // world units between the plate and rock
    float hintCreatureMargin = 0.2f; // world units round each creature's body
    float hintLookAhead = 0.5f;      // seconds of the player's swim ahead it keeps clear too
    const RoundStatus* status = nullptr;
    Player* player = nullptr;
    DataMaster* dataMaster = nullptr;
    AudioMaster* audioMaster = nullptr;
    SettingsMenu* settingsMenu = nullptr;
    CreatureMaster* creatureMaster = nullptr;
    UIMaster* uiMaster = nullptr;
    MapGenerator* mapGenerator = nullptr;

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
    // Every frame of a round, after the spawner's own step (it starts before this one is
    // restarted at Playing), so a creature that comes this frame is seen before the hint moves.
    Routine FollowHints();
    RoutineHandle hintFollower_;
    // Puts the hint's plate where it fits this frame; false: nowhere now (it waits, hidden).
    bool PlaceHint(int hint);
    void CollectKeepClear(); // into keepClear_
    std::vector<Bounds2> keepClear_;
    Routine FlashDeath();
    // Puts the countdown beside the creature, where there is more room below the top bar, and
    // marks where it is heading, so the player is ready for the turn the round resumes into.
    void PlaceCountdown();
    // The move (reference pixels, y up) that centres a widget's box on `centre`, kept between
    // `top` and `bottom` (field pixels).
    float MoveInto(const RectTransform& r, float centre, float top, float bottom,
                   float scale) const;
    HintsAndComfort* hints_ = nullptr;
    std::unique_ptr<HintsAndComfort> ownHints_;
    int hintShowing_ = -1;  // the hint on screen, -1 none
    int creatureHint_ = -1; // the latest hint about a kind of creature
    float hintLeft_ = 0;    // seconds the creature hint on screen has left
    int placedHint_ = -1;   // the hint the plate was last placed for
    Bounds2 placedBox_;     // world units
    // The last search that found no room: searched again only once the view or something in
    // the way has moved by more than the search's own step.
    struct FailedSearch {
        int hint = -1;
        float scale = 0;
        Bounds2 view;
        std::vector<Bounds2> keepClear;
        bool Holds(int hint, float scale, const Bounds2& view, std::span<const Bounds2> keepClear,
                   float step) const;
    } failed_;
    bool turnedLeft_ = false, turnedRight_ = false;
};
