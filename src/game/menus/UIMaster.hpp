#pragma once
// UIMaster: turns round events into triggers of the interface animator, keeps the screen the
// animation has reached (the animation reports it), fits the menu panels to the safe zone and
// owns the blocker that stops touches while an action completes.

#include "engine/Component.hpp"
#include "engine/Result.hpp"
#include "game/round/UIState.hpp"

#include <string_view>

class Animator;
class Canvas;
class MainMenu;
class MapGenerator;
class Node;
class PlayingMenu;
class RectTransform;
class ScoreMenu;
class SettingsMenu;
class Round;
struct RoundStatus;

struct UIMasterContext {
    Round& round; // the status says which screen's controls may act
    ::MainMenu& mainMenu;
    SettingsMenu& settingsMenu;
    PlayingMenu& playingMenu;
    const MapGenerator& map; // its safe zone fits the menus
};

class UIMaster : public Component {
  public:
    UIState uiState = UIState::MainMenu;
    Node* blockerPanel = nullptr;
    Animator* animator = nullptr;
    const RoundStatus* status = nullptr;
    ::MainMenu* mainMenu = nullptr;
    SettingsMenu* settingsMenu = nullptr;
    PlayingMenu* playingMenu = nullptr;
    const MapGenerator* mapGenerator = nullptr;
    Canvas* canvas = nullptr;               // the interface, on this object
    RectTransform* scoreMenuRect = nullptr; // the score screen's root

    Result<void> BindWidgets(Canvas& canvas);
    void Setup(const UIMasterContext& context);
    void SetUIState(UIState state);
    // A screen's controls may act: the animation shows it and the round cycle is in the state
    // that screen serves. "Starting", "Replaying" and "Exiting" are the play, replay and exit
    // controls' own: replay and exit answer from the score screen's first drawn frame, and play
    // and replay stay up as their screen leaves after a press, which then only sounds again.
    bool ScreenUp(std::string_view screen) const;

    void MainMenu();
    void Starting();
    void Ending();
    void Ended();
    void Reseting();
    void Replaying();
    void Exiting();

    void ToggleBlockerPanel(bool toggle);

  private:
    void Fire(std::string_view trigger);
    void FitToSafeZone();
};
