#pragma once
// MapMaster: builds a new cave for every round.

#include "engine/Component.hpp"
#include "engine/Math.hpp"

class GameMaster;

class MapMaster : public Component {
  public:
    bool generatingMap = false;
    void Setup(GameMaster& gm);
    void CreateNewMap();

    // --- creatures: the spawner's position draw; a placeholder until the cave lands ---
    Vec2 RandomMapPos() const;
    // --- end creatures ---
};
