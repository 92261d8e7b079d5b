#pragma once
// Flash: alternates a set of shade controls between their main and secondary groups.

#include "engine/Component.hpp"
#include "engine/Routine.hpp"

#include <vector>

class ShadeControl;

class Flash : public Component {
  public:
    float flashInterval = 0.5f; // seconds
    std::vector<ShadeControl*> manualShadeControls;
    bool toggled = false;

    void OnEnable() override { ConstantFlashStart(); }
    // Restarts the flashing with the main group shown first.
    void ConstantFlashStart();
    // true shows every control's secondary group, false the main one.
    void SetFlash(bool flash);

  private:
    Routine Flashing();
};
