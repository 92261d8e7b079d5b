/*
 * Turns elapsed time into one shake's offset. The constructor replaces unusable inputs with 0,
 * Update moves fade_ up to 1 and then down to 0, and fade_ scales both noise speed and strength.
 * SmoothNoise blends hashed lattice values, so equal seeds and time steps give equal paths.
 */
#include "game/cave/CameraShake.hpp"

#include <cmath>

namespace {
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

// Integer hash (lowbias32) to a lattice value in [-1, 1].
float LatticeValue(int32_t i, uint32_t channel) {
    uint32_t x = uint32_t(i) * 0x9e3779b9u ^ channel * 0x85ebca6bu;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    // The top 24 bits fit a float exactly: 0 maps to -1 and 0xffffff to just under 1.
    return float(x >> 8) / float(1u << 23) - 1.0f;
}
} // namespace

float SmoothNoise(float t, uint32_t channel) {
    float floorT = std::floor(t);
    auto i = int32_t(floorT);
    float f = t - floorT;
    float s = f * f * f * (f * (f * 6 - 15) + 10); // quintic: smooth speed at the lattice
    return LerpUnclamped(LatticeValue(i, channel), LatticeValue(i + 1, channel), s);
}

CameraShake::CameraShake(float magnitude, float roughness, float fadeInTime, float fadeOutTime,
                         uint32_t noiseSeed)
    : magnitude_(NonNegative(magnitude)), roughness_(NonNegative(roughness)),
      fadeInTime_(NonNegative(fadeInTime)), fadeOutTime_(NonNegative(fadeOutTime)),
      seed_(noiseSeed) {
    if (fadeInTime_ == 0) {
        fade_ = 1;
        fadingIn_ = false;
    }
}

Vec3 CameraShake::Update(float deltaTime) {
    if (finished_) return {};
    float dt = NonNegative(deltaTime);
    if (fadingIn_) {
        // fadeInTime_ is above 0 here, since the constructor clears fadingIn_ otherwise; 0.1 s of
        // a 0.5 s fade adds 0.2.
        fade_ += dt / fadeInTime_;
        if (fade_ >= 1) {
            fade_ = 1;
            fadingIn_ = false;
        }
    } else {
        // With no fade-out time the shake ends on the first update after reaching full strength.
        fade_ = fadeOutTime_ > 0 ? fade_ - dt / fadeOutTime_ : 0;
        if (fade_ <= 0) {
            fade_ = 0;
            finished_ = true;
            return {};
        }
    }
    // The noise slows as the shake fades, so it settles instead of jittering out.
    tick_ += dt * roughness_ * fade_;
    float strength = magnitude_ * fade_;
    return {SmoothNoise(tick_, seed_) * strength, SmoothNoise(tick_, seed_ + 1) * strength,
            SmoothNoise(tick_, seed_ + 2) * strength};
}
