#pragma once
// Input state of one frame: keys, mouse and touches. Positions are pixels of the play
// field, origin top left, y down. Backends and scripts feed it; game code reads it.

#include "engine/Math.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class InputRecorder;

enum class Key {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Left, Right, Up, Down, Space, Return, Escape, LeftShift, RightShift, Tab, Backspace,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// SDL's key names ("Left", "Return", "Left Shift", "P", "1"); case-insensitive, spaces optional.
Key KeyFromName(std::string_view name);
const char* KeyName(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// How far the screen's notches, rounded corners and home indicator reach into the play field,
// pixels from each edge. The interface keeps its controls inside; backdrops still fill the field.
struct SafeInsets {
    float top = 0, right = 0, bottom = 0, left = 0;
};

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position; // pixels
};

class Input {
  public:
    bool GetKey(Key key) const { return held_[size_t(key)]; }
    bool GetKeyDown(Key key) const { return down_[size_t(key)]; }
    bool GetKeyUp(Key key) const { return up_[size_t(key)]; }
    // Buttons: 0 left, 1 right, 2 middle.
    bool GetMouseButton(int button) const { return InRange(button) && mouseHeld_[button]; }
    bool GetMouseButtonDown(int button) const { return InRange(button) && mouseDown_[button]; }
    bool GetMouseButtonUp(int button) const { return InRange(button) && mouseUp_[button]; }
    Vec2 mousePosition() const { return mousePosition_; }
    // Every finger on the screen this frame, plus those that lifted this frame (Ended).
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* FindTouch(int fingerId) const;
    // Screen (play field) size in pixels, set by the backend.
    Vec2 screenSize() const { return screenSize_; }
    const SafeInsets& safeInsets() const { return safeInsets_; }
    // Field pixels per CSS pixel of the page (a phone's device pixel ratio); 1 on the desktop.
    float pixelRatio() const { return pixelRatio_; }

    // Feeding, by backends and the script player.
    void BeginFrame(); // clears this-frame flags, drops ended touches, marks others stationary
    void KeyEvent(Key key, bool pressed);
    void MouseButtonEvent(int button, bool pressed, Vec2 position);
    void MouseMove(Vec2 position);
    void TouchEvent(int fingerId, TouchPhase phase, Vec2 position);
    void SetScreenSize(Vec2 size);
    void SetSafeInsets(const SafeInsets& insets) { safeInsets_ = insets; }
    void SetPixelRatio(float ratio) { pixelRatio_ = ratio > 0 ? ratio : 1; }
    void ReleaseAll(); // focus lost: every held key, button and finger lifts
    // Every event fed from now on is also told to the recorder (replays); null stops.
    void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }

  private:
    static bool InRange(int b) { return b >= 0 && b < 3; }
    std::array<bool, size_t(Key::Count)> held_{}, down_{}, up_{};
    std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{};
    Vec2 mousePosition_;
    std::vector<Touch> touches_;
    Vec2 screenSize_{1080, 1920};
    InputRecorder* recorder_ = nullptr;
    bool recordedSize_ = false;
    SafeInsets safeInsets_;
    float pixelRatio_ = 1;
};
