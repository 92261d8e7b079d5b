#pragma once
// Player: steers the player's creature and turns what it eats into score.

#include "engine/Component.hpp"

#include <cstdint>
#include <vector>

class Creature;
class Node;
class GameMaster;

class Player : public Component {
  public:
    Creature* creature = nullptr;
    int32_t targetDirection = 0; // +1 left held, -1 only right held, 0 none
    int32_t multiplier = 1;      // points per Bit
    int32_t bitsEarned = 0;      // Bits eaten since spawn

    void Setup(GameMaster& gm);
    // Bound to the on-screen steering controls: true when pressed, false when released.
    void LeftButtonDown(bool down) { leftButtonDown = down; }
    void RightButtonDown(bool down) { rightButtonDown = down; }
    // Shows look creatureIndex and spawns the creature anew (the store's preview).
    void ChangeCreature(int creatureIndex) {}

    bool leftButtonDown = false, rightButtonDown = false;

    // --- Look variants (added with the capture mode, which switches them; the creature work
    // fills them) ---
    std::vector<Node*> bodies;            // by character index
    Node* currentBodyTransform = nullptr; // the variant shown
    // --- end of the look variants block ---
};
