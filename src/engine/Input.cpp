/*
 * Turns the stream of key, mouse and touch events into state that game code can poll for one
 * frame. BeginFrame clears the one-frame flags and must run before the frame's events are fed; the
 * event methods then update what is held and flag the changes. With a recorder set, they also
 * report the events to it as they arrive, so a replay passes through the same rules. The name
 * functions translate between keys and their text.
 */
#include "engine/Input.hpp"

#include "engine/InputRecording.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {
struct KeyNameEntry {
    Key key;
    const char* name;
};
constexpr KeyNameEntry kNames[] = {
    {Key::Left, "Left"},         {Key::Right, "Right"},           {Key::Up, "Up"},
    {Key::Down, "Down"},         {Key::Space, "Space"},           {Key::Return, "Return"},
    {Key::Escape, "Escape"},     {Key::LeftShift, "Left Shift"},  {Key::RightShift, "Right Shift"},
    {Key::Tab, "Tab"},           {Key::Backspace, "Backspace"},   {Key::F1, "F1"},
    {Key::F2, "F2"},             {Key::F3, "F3"},                 {Key::F4, "F4"},
    {Key::F5, "F5"},             {Key::F6, "F6"},                 {Key::F7, "F7"},
    {Key::F8, "F8"},             {Key::F9, "F9"},                 {Key::F10, "F10"},
    {Key::F11, "F11"},           {Key::F12, "F12"},
};

// Both sides of a name comparison pass through here, so "Left Shift", "left_shift" and "LEFTSHIFT"
// all become "leftshift".
std::string Squash(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '_') out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

Key KeyFromName(std::string_view name) {
    std::string n = Squash(name);
    if (n.size() == 1) {
        char c = n[0];
        // Relies on the letters being consecutive in Key, as the digits must be below: 'c' is A +
        // 2. Keep both runs unbroken when adding keys.
        if (c >= 'a' && c <= 'z') return Key(int(Key::A) + (c - 'a'));
        if (c >= '0' && c <= '9') return Key(int(Key::Num0) + (c - '0'));
    }
    if (n == "enter") return Key::Return;
    if (n == "esc") return Key::Escape;
    if (n == "shift") return Key::LeftShift;
    for (auto& e : kNames)
        if (Squash(e.name) == n) return e.key;
    return Key::Unknown;
}

const char* KeyName(Key key) {
    static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    if (key >= Key::A && key <= Key::Z) return letters[int(key) - int(Key::A)];
    if (key >= Key::Num0 && key <= Key::Num9) return digits[int(key) - int(Key::Num0)];
    for (auto& e : kNames)
        if (e.key == key) return e.name;
    return "Unknown";
}

const Touch* Input::FindTouch(int fingerId) const {
    for (auto& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// A finger that lifted stays listed for the rest of its frame and is dropped here, so readers get
// one frame to see it end. The held arrays are left alone, since they outlast the frame.
void Input::BeginFrame() {
    down_.fill(false);
    up_.fill(false);
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;
}

void Input::SetScreenSize(Vec2 size) {
    // The first size is recorded even when it equals the current one; otherwise a recording made
    // at the default size would never state it.
    if (recorder_ && (size != screenSize_ || !recordedSize_)) {
        recorder_->Add({InputEvent::Kind::ScreenSize, 0, 0, size});
        recordedSize_ = true;
    }
    screenSize_ = size;
}

void Input::KeyEvent(Key key, bool pressed) {
    // Count is the length of the arrays, so letting it through would index past their end.
    if (key == Key::Unknown || key == Key::Count) return;
    if (recorder_) recorder_->Add({InputEvent::Kind::Key, int(key), pressed ? 1 : 0, {}});
    size_t i = size_t(key);
    // Only a change of state raises a flag, so the repeated presses of a held key count once. A
    // press and release within one frame leave both flags set and the key not held.
    if (pressed && !held_[i]) down_[i] = true;
    if (!pressed && held_[i]) up_[i] = true;
    held_[i] = pressed;
}

void Input::MouseButtonEvent(int button, bool pressed, Vec2 position) {
    if (recorder_) recorder_->Add({InputEvent::Kind::MouseButton, button, pressed ? 1 : 0, position});
    // The pointer moves even when the button is one this class doesn't track.
    mousePosition_ = position;
    if (!InRange(button)) return;
    if (pressed && !mouseHeld_[button]) mouseDown_[button] = true;
    if (!pressed && mouseHeld_[button]) mouseUp_[button] = true;
    mouseHeld_[button] = pressed;
}

void Input::MouseMove(Vec2 position) {
    if (recorder_) recorder_->Add({InputEvent::Kind::MouseMove, 0, 0, position});
    mousePosition_ = position;
}

void Input::TouchEvent(int fingerId, TouchPhase phase, Vec2 position) {
    if (recorder_) recorder_->Add({InputEvent::Kind::Touch, fingerId, int(phase), position});
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == fingerId; });
    if (phase == TouchPhase::Began) {
        // A finger has at most one entry: if its id lifts and lands again within a frame, the new
        // touch overwrites the old one.
        if (it == touches_.end()) touches_.push_back({fingerId, TouchPhase::Began, position});
        else *it = {fingerId, TouchPhase::Began, position};
        return;
    }
    if (it == touches_.end()) return; // a finger we never saw go down
    // A finger that began this frame keeps Began even if it moved in the same frame.
    if (phase == TouchPhase::Moved && it->phase == TouchPhase::Began) {
        it->position = position;
        return;
    }
    // An end replaces Began, so a tap that starts and finishes within one frame is seen only as
    // Ended.
    it->phase = phase;
    it->position = position;
}

// Goes through the normal key and button events, so the releases show up as GetKeyUp and
// GetMouseButtonUp in this frame. Touches are cancelled instead, which lets readers tell an
// interruption from a real lift, and the next BeginFrame drops them.
void Input::ReleaseAll() {
    // One word for the whole release: played back, it lifts the same keys itself.
    InputRecorder* recorder = std::exchange(recorder_, nullptr);
    if (recorder) recorder->Add({InputEvent::Kind::ReleaseAll, 0, 0, {}});
    for (size_t i = 0; i < held_.size(); ++i)
        if (held_[i]) KeyEvent(Key(i), false);
    for (int b = 0; b < 3; ++b)
        if (mouseHeld_[b]) MouseButtonEvent(b, false, mousePosition_);
    // A finger that already lifted this frame keeps Ended, so its completed tap still counts.
    for (auto& t : touches_)
        if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
    recorder_ = recorder;
}
