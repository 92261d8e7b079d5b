/*
 * Merges several controller inputs into single key presses. Each button or stick change updates
 * the record of who holds a key, and the Input hears of it only when the key goes from free to
 * held or back. Left, Right and Return share one table through Hold, while Escape keeps its own
 * pair of flags.
 */
#include "platform/ControllerKeys.hpp"

#include <algorithm>

size_t ControllerKeys::Slot(Key key) {
    return key == Key::Left ? 0 : key == Key::Right ? 1 : 2;
}

void ControllerKeys::Hold(Key key, Source source, bool held) {
    auto& sources = held_[Slot(key)];
    bool before = std::any_of(sources.begin(), sources.end(), [](bool b) { return b; });
    sources[source] = held;
    bool after = std::any_of(sources.begin(), sources.end(), [](bool b) { return b; });
    // With the shoulder down, pressing the d-pad the same way sends nothing, and neither does
    // releasing just one of them.
    if (before != after) input_.KeyEvent(key, after);
}

void ControllerKeys::ButtonEvent(Button button, bool pressed) {
    switch (button) {
    case Button::LeftShoulder:
        Hold(Key::Left, kShoulder, pressed);
        break;
    case Button::RightShoulder:
        Hold(Key::Right, kShoulder, pressed);
        break;
    case Button::DpadLeft:
        Hold(Key::Left, kDpad, pressed);
        break;
    case Button::DpadRight:
        Hold(Key::Right, kDpad, pressed);
        break;
    case Button::A:
        Hold(Key::Return, kPress, pressed);
        break;
    case Button::B:
    case Button::Start: {
        int& holds = escapeHolds_[button == Button::B ? 0 : 1];
        if (holds == int(pressed)) break; // a repeat of what it already is
        holds = int(pressed);
        bool any = escapeHolds_[0] + escapeHolds_[1] > 0;
        // Takes back the change just made to get the earlier state. Start pressed while B is held:
        // the sum is 2, before it was 1, so no event is sent.
        bool was = escapeHolds_[0] + escapeHolds_[1] - (pressed ? 1 : -1) > 0;
        if (any != was) input_.KeyEvent(Key::Escape, any);
        break;
    }
    case Button::Other:
        break;
    }
}

void ControllerKeys::StickX(float x) {
    x = std::clamp(x, -1.0f, 1.0f);
    int side = stick_ < 0 ? -1 : stick_ > 0 ? 1 : 0;
    // Between the two thresholds the previous side stays: 0.6 presses Right, 0.4 keeps it and 0.25
    // frees it, yet 0.4 reached from the centre presses nothing.
    if (side == 0 || (side < 0 ? x > -kStickRelease : x < kStickRelease)) side = 0;
    if (x <= -kStickPress) side = -1;
    if (x >= kStickPress) side = 1;
    stick_ = float(side);
    Hold(Key::Left, kStick, side < 0);
    Hold(Key::Right, kStick, side > 0);
}

void ControllerKeys::ReleaseAll() {
    // Clearing every source through Hold sends one release for each held key and none for the
    // others.
    for (Key k : {Key::Left, Key::Right, Key::Return})
        for (int s = 0; s < kSources; ++s)
            Hold(k, Source(s), false);
    stick_ = 0;
    if (escapeHolds_[0] + escapeHolds_[1] > 0) input_.KeyEvent(Key::Escape, false);
    escapeHolds_ = {};
}
