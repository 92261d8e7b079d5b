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
    int32_t value = 0;       // what it shows
    bool multiplier = false; // "x" rather than "+"
    float riseSpeed = 0;     // world units per second it floats up while shown (the effects
                             // master moves it, with the layout)
    double shownAt = 0;      // game clock when it last appeared or took on more points
    double bornAt = 0;       // game clock when it appeared: older texts keep their place

    // Takes its parts, follows its transition and hides itself: it starts free.
    void Awake() override;
    void Spawn(Vec2 pos, int32_t value, float size, bool multiplier);
    // Adds points to a text still showing: it pops again with the sum and the new size.
    void Merge(int32_t more, float size);
    void Digitized();
    void Deconstructed();
};
