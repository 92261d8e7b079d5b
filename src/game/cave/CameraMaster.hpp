#pragma once
// CameraMaster: the world camera's game behaviour, a shake when the player crashes.

#include "engine/Component.hpp"

class Scene;
class Schema;

class CameraMaster : public Component {
  public:
    float orthographicSize = 5;       // world units, half the visible height
    float playerCrashMagnitude = 3;   // shake strength
    float playerCrashRoughness = 12;  // noise cycles per second at full strength
    float playerCrashFadeIn = 0.05f;  // seconds
    float playerCrashFadeOut = 0.7f;  // seconds

    void Describe(Schema& s);
    // The camera node carries the world camera (given this size) and the shake utility;
    // each is added when the scene gave none.
    void Awake() override;
    void PlayerCrashCameraShake();

    // The main camera's orthographic size: the CameraMaster's, else the main camera's.
    static float MainOrthographicSize(const Scene& scene);
};
