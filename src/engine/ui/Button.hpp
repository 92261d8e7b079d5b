#pragma once
// Button: a control pressed by fingers (the mouse is a finger too) or by keys. Each finger is
// tracked by its id, so holding one control never cancels another. Pressed fires when the first
// finger goes down on it, released when the last one lifts, clicked when that lift is still on
// the button.

#include "engine/Component.hpp"
#include "engine/Event.hpp"
#include "engine/Input.hpp"

#include <vector>

class Button : public Component {
  public:
    Event pressed, released, clicked;
    bool interactable = true;
    std::vector<Key> keys;    // keys that press it as a finger would (Return, Escape, Left ...)
    float pressScale = 0.94f; // its size while held, for feedback
    float pressTime = 0.06f;  // seconds to shrink or grow back
    // A control held for as long as it acts (steering): a finger or key already down when it
    // comes alive, or comes back after a pause, or slides onto it, presses it without being
    // lifted first. The hold controls of a canvas answer one finger: the newest down on any of
    // them (a finger keeps its place in that order while it slides from one to another).
    bool takesHeld = false;

    bool IsHeld() const { return !fingers_.empty(); }
    bool HeldBy(int fingerId) const;
    bool HasKey(Key key) const;
    int FingerCount() const { return int(fingers_.size()); }
    float PressAmount() const { return pressAmount_; } // 0 up .. 1 fully down

    // Input, normally from the canvas. A finger already down is ignored; releasing a finger
    // that is not down does nothing.
    void Press(int fingerId);
    void Release(int fingerId, bool click);
    void ReleaseAll(); // no click: the control went away under the fingers

    void Update() override;
    void OnDisable() override;

  private:
    std::vector<int> fingers_;
    float pressAmount_ = 0;
};
