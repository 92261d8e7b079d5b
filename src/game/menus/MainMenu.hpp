#pragma once
// MainMenu: the main menu and the character store.

#include "engine/Component.hpp"

#include <cstdint>

class GameMaster;

class MainMenu : public Component {
  public:
    // --- creatures: placeholder until the store lands; the player wears the stored
    // character at every spawn ---
    GameMaster* gm = nullptr;
    int32_t currentCharacter = 0; // the entry shown

    void Setup(GameMaster& gm);
    // Shows the current entry on the player's creature (which spawns it anew).
    void SetPlayerSkin();
    // --- end creatures ---
};
