#pragma once
// MainMenu: the main menu and the character store.

#include "engine/Component.hpp"

class GameMaster;

class MainMenu : public Component {
  public:
    void Setup(GameMaster& gm) {}
};
