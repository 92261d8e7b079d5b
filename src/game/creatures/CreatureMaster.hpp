#pragma once
// CreatureMaster: the creature pools and their tuning.

#include "engine/Component.hpp"

class GameMaster;

class CreatureMaster : public Component {
  public:
    void Setup(GameMaster& gm) {}
};
