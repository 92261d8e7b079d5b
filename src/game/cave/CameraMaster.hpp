#pragma once
// CameraMaster: the world camera and its crash shake.

#include "engine/Component.hpp"

class CameraMaster : public Component {
  public:
    void PlayerCrashCameraShake() {}
};
