#pragma once
// Haptics: the device's vibration (a phone's motor, a game controller's rumble). The platform
// supplies one; the game asks through Engine::Vibrate and never sees the back end.

class Haptics {
  public:
    virtual ~Haptics() = default;
    // strength 0..1, seconds > 0; a device without a motor ignores it.
    virtual void Vibrate(float strength, float seconds) = 0;
};
