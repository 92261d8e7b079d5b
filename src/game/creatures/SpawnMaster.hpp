#pragma once
// SpawnMaster: brings Bits, Energy and enemies into the cave during play.

#include "engine/Component.hpp"

#include <vector>

class Enemy;
class GameMaster;

class SpawnMaster : public Component {
  public:
    void Setup(GameMaster& gm) {}
    // --- The pooled enemies (added with the capture mode, which changes their looks; the
    // creature work fills it at setup) ---
    std::vector<Enemy*> enemies;
    // --- end of the enemies block ---
};
