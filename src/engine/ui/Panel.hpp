#pragma once
// Panel: a group switch over a widget and everything under it: its opacity (the rect's alpha),
// whether its controls react, and whether it stops touches and keys from reaching what lies
// beneath it (a modal screen, the input blocker).

#include "engine/Component.hpp"

#include <string>

class RectTransform;

class Panel : public Component {
  public:
    bool interactable = true; // off: no control under it reacts
    bool blocksInput = false; // touches on its rect and every key stop here
    // The screen its controls belong to: they react only while the canvas reports that screen
    // up, so nothing is pressed while it is still sliding in. Empty: any time.
    std::string screen;
    // Kept out of sight whatever its animations do (a recording): nothing under it is drawn
    // or reacts.
    bool hidden = false;

    float alpha() const;
    void SetAlpha(float alpha);
    RectTransform* rect() const;
};
