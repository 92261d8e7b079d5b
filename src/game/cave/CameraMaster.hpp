#pragma once
// CameraMaster: the camera's game behaviour, a shake when the player crashes.

#include "engine/Component.hpp"

class CameraMaster : public Component {
  public:
    float playerCrashMagnitude = 3;   // shake strength
    float playerCrashRoughness = 12;  // noise cycles per second at full strength
    float playerCrashFadeIn = 0.05f;  // seconds
    float playerCrashFadeOut = 0.7f;  // seconds

    void PlayerCrashCameraShake();
};
