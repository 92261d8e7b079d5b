#pragma once
// MapMaster: builds a new cave for every round.

#include "engine/Component.hpp"

class GameMaster;

class MapMaster : public Component {
  public:
    bool generatingMap = false;
    void Setup(GameMaster& gm);
    void CreateNewMap();
};
