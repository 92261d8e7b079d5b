#pragma once
// UIMaster: turns round events into interface animation triggers and keeps the screen
// the animation has reached.

#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "game/flow/UIState.hpp"

#include <string>

class GameMaster;

class UIMaster : public Component {
  public:
    UIState uiState = UIState::MainMenu;
    GameMaster* gm = nullptr;

    void Setup(GameMaster& gm);
    void SetUIState(UIState state);

    void MainMenu();
    void Starting();
    void Ending();
    void Ended();
    void Reseting();
    void Replaying();
    void Exiting();

  private:
    void Fire(const std::string& trigger);
    Routine ReportAfter(UIState state, float seconds);
};
