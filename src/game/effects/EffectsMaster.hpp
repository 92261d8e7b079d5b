#pragma once
// EffectsMaster: pooled floating texts, particle effects and icon bursts.

#include "engine/Component.hpp"

class GameMaster;

class EffectsMaster : public Component {
  public:
    void Setup(GameMaster& gm) {}
};
