#pragma once
// ControllerKeys: a game controller read as the keyboard. Shoulders, the d-pad and the left
// stick hold Left/Right (so the turn controls treat them as held keys), A is Return (the
// screen's main control), Start and B are Escape (pause, back). Knows no SDL, so it can be
// tested headless.

#include "engine/Input.hpp"

#include <array>

class ControllerKeys {
  public:
    enum class Button { A, B, Start, LeftShoulder, RightShoulder, DpadLeft, DpadRight, Other };
    static constexpr float kStickPress = 0.5f;   // share of full tilt that presses
    static constexpr float kStickRelease = 0.3f; // and below which it lets go (no chatter)

    explicit ControllerKeys(Input& input) : input_(input) {}
    void ButtonEvent(Button button, bool pressed);
    // The left stick's horizontal axis, -1 (left) .. 1 (right).
    void StickX(float x);
    // The controller went away: everything it held lets go.
    void ReleaseAll();

  private:
    // Each source holding a key; the key is pressed with the first and let go with the last.
    enum Source { kShoulder, kDpad, kStick, kPress, kSources };
    void Hold(Key key, Source source, bool held);
    static size_t Slot(Key key);
    Input& input_;
    std::array<std::array<bool, kSources>, 3> held_{}; // Left, Right, Return/Escape slots
    std::array<int, 2> escapeHolds_{};                 // B, Start
    float stick_ = 0;
};
