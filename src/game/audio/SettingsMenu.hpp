#pragma once
// SettingsMenu: the sound and music toggles and the information panel.

#include "engine/Component.hpp"

class GameMaster;

class SettingsMenu : public Component {
  public:
    void Setup(GameMaster& gm) {}
};
