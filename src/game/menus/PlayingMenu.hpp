#pragma once
// PlayingMenu: the in-round display and pause.

#include "engine/Component.hpp"

class GameMaster;

class PlayingMenu : public Component {
  public:
    void Setup(GameMaster& gm) {}
};
