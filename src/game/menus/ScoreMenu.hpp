#pragma once
// ScoreMenu: the score screen after each round.

#include "engine/Component.hpp"

class GameMaster;

class ScoreMenu : public Component {
  public:
    void Setup(GameMaster& gm) {}
};
