#pragma once
// One camera shake: fades in, then straight out, moving along smooth noise; ends at rest.

#include "engine/Math.hpp"

#include <cstdint>

class CameraShake {
  public:
    // magnitude: peak strength; roughness: noise speed at full strength (cycles per second);
    // fade times in seconds (0: at once). noiseSeed picks the noise path.
    CameraShake(float magnitude, float roughness, float fadeInTime, float fadeOutTime,
                uint32_t noiseSeed);

    // Advances by deltaTime seconds and returns this frame's shake: x and y offsets and a
    // rotation, each within [-magnitude, magnitude]; exactly zero once finished.
    Vec3 Update(float deltaTime);
    bool finished() const { return finished_; }
    float fade() const { return fade_; } // 0..1

  private:
    float magnitude_, roughness_, fadeInTime_, fadeOutTime_;
    uint32_t seed_;
    float fade_ = 0;
    float tick_ = 0; // position along the noise
    bool fadingIn_ = true;
    bool finished_ = false;
};

// Smooth value noise in [-1, 1], one independent curve per channel.
float SmoothNoise(float t, uint32_t channel);
