#pragma once
// Digital: the digitize transition of everything that appears in or leaves the cave. It pops
// in from a squashed shape, stretches wide and settles; it leaves by widening and collapsing
// sideways; each time with a digitize burst. Owners follow it through the four events.

#include "engine/Component.hpp"
#include "engine/Event.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"

#include <cstdint>

class DigitalMaster;
class EffectsMaster;
class Node;
class SpriteRenderer;
class Text;
class TextRenderer;

class Digital : public Component {
  public:
    enum class DigitalEffectType : int32_t { Sprite = 0, Text = 1 };
    enum class DigitalState : int32_t {
        Digitizing = 0,
        Digitized = 1,
        Deconstructing = 2,
        Deconstructed = 3
    };

    DigitalEffectType digitalEffectType = DigitalEffectType::Sprite; // a note for the scene only
    DigitalState digitalState = DigitalState::Deconstructed;
    Event digitizing, digitized, deconstructing, deconstructed;
    SpriteRenderer* sprite = nullptr; // the first on the object or its children
    TextRenderer* text = nullptr;     // the first world text on the object or its children
    Text* uiText = nullptr;           // else the first interface text
    Node* myTransform = nullptr;
    float telegraphTime = 0; // seconds a flickering sliver announces the object before it forms
    DigitalMaster* digitalMaster = nullptr;
    EffectsMaster* effectsMaster = nullptr;

    void Awake() override;

    // The appearing routine; ends at a scale of exactly (1, 1, 1).
    Routine Digitizing();
    // The vanishing routine, after delay seconds of game time; collapses x only.
    Routine Deconstructing(float delay);
    // Each replaces a transition still running, so two never fight over the scale.
    void StartDigitizing();
    void StartDeconstructing(float delay);
    // A vanishing has been started (it may still be in its delay) and no appearing since.
    bool Leaving() const { return leaving_; }

    void DigitizeEffect();
    // World height of the sprite, else the text's size, else 0.
    float DigitizeHeight() const;

  private:
    // The scale from one value to another over seconds of game time, a step per frame.
    Routine ScaleTween(Vec3 from, Vec3 to, float seconds);
    RoutineHandle transition_;
    bool leaving_ = false;
};
