#pragma once
// The clocks of one frame.

#include <cstdint>

struct Time {
    float deltaTime = 0;         // game seconds this frame (real step clamped, times timeScale)
    float unscaledDeltaTime = 0; // real seconds this frame
    float timeScale = 1;
    double time = 0;      // game seconds since the application started
    double realTime = 0;  // real seconds since the application started
    double sceneTime = 0; // game seconds since the current scene was loaded
    uint64_t frameCount = 0;
    float maxDeltaTime = 1.0f / 20.0f;
};
