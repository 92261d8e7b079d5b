#pragma once
// ScoreText: a pooled floating text over the cave ("+3", "x4") that digitizes in, stays a
// moment, vanishes and returns to its pool.

#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <cstdint>

class Digital;
class TextRenderer;

class ScoreText : public Component {
  public:
    static constexpr float kShowTime = 0.5f; // seconds between appearing and vanishing

    TextRenderer* scoreText = nullptr;
    Digital* digital = nullptr;

    // Takes its parts, follows its transition and hides itself: it starts free.
    void Awake() override;
    void Spawn(Vec2 pos, int32_t value, float size, bool multiplier);
    void Digitized();
    void Deconstructed();
};
