/*
 * Turns presses by any number of fingers into single events by raising them only when the list of
 * held ids stops or starts being empty. Update then eases the press amount towards the held state.
 */
#include "engine/ui/Button.hpp"

#include "engine/Engine.hpp"
#include "engine/Math.hpp"

#include <algorithm>

bool Button::HeldBy(int fingerId) const {
    return std::find(fingers_.begin(), fingers_.end(), fingerId) != fingers_.end();
}

bool Button::HasKey(Key key) const {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void Button::Press(int fingerId) {
    if (HeldBy(fingerId)) return;
    fingers_.push_back(fingerId);
    if (fingers_.size() == 1) pressed.Raise();
}

void Button::Release(int fingerId, bool click) {
    auto it = std::find(fingers_.begin(), fingers_.end(), fingerId);
    if (it == fingers_.end()) return;
    // Erased before the events are raised, so handlers already see the button as up.
    fingers_.erase(it);
    if (!fingers_.empty()) return;
    released.Raise();
    if (click) clicked.Raise();
}

void Button::ReleaseAll() {
    if (fingers_.empty()) return;
    fingers_.clear();
    released.Raise();
}

void Button::Update() {
    // With pressTime 0.06 and a 0.015 second frame the step is 0.25, four frames in all.
    float step =
        pressTime > 0 ? std::min(time().unscaledDeltaTime, time().maxDeltaTime) / pressTime : 1;
    pressAmount_ = MoveTowards(pressAmount_, IsHeld() ? 1.0f : 0.0f, step);
}

void Button::OnDisable() {
    ReleaseAll();
    pressAmount_ = 0;
}
