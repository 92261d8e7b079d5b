#pragma once
// QuestMaster: the easy and the hard quest.

#include "engine/Component.hpp"

class GameMaster;

class QuestMaster : public Component {
  public:
    void Setup(GameMaster& gm) {}
};
