#pragma once
// SpawnMaster: brings Bits, Energy and enemies into the cave during play.

#include "engine/Component.hpp"

class GameMaster;

class SpawnMaster : public Component {
  public:
    void Setup(GameMaster& gm) {}
};
