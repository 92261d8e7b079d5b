#pragma once
// InputRecording: every input event fed to the engine and every frame's time step, as compact
// text, so a run can be fed again event for event (replays). Input reports to the recorder it
// is given; a player feeds the frames back in the same order.

#include "engine/Input.hpp"
#include "engine/Result.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Engine;

struct InputEvent {
    enum class Kind : uint8_t { Key, MouseButton, MouseMove, Touch, ReleaseAll, FocusLost, ScreenSize };
    Kind kind = Kind::Key;
    int id = 0;    // key, mouse button or finger
    int state = 0; // pressed (1) or not; a touch's phase
    Vec2 point;    // pixels; the screen size for ScreenSize
    bool operator==(const InputEvent&) const = default;
};

struct RecordedFrame {
    std::vector<InputEvent> events; // before the frame's logic, in arrival order
    double step = 0;                // seconds handed to Engine::Tick
};

class InputRecorder {
  public:
    void Add(const InputEvent& event);
    // Closes the frame: its events and its time step.
    void EndFrame(double step);
    // The frames so far as text (see InputRecording.cpp for the words).
    std::string Text() const;
    uint64_t frames() const { return frames_; }

  private:
    void FlushRepeats();
    std::string text_;
    std::vector<InputEvent> pending_;
    std::string lastStep_;
    uint64_t repeats_ = 0, frames_ = 0;
    size_t lineStart_ = 0;
};

// What a recording may hold. Beyond it a broken or hostile file is refused, naming the line: no
// step can make the sound device mix hours at once, no size overflow the cave, no crowd of
// fingers slow the input down.
inline constexpr double kMaxFrameStep = 10.0;              // seconds; the window caps a stall
inline constexpr double kMaxRecordedSeconds = 24.0 * 3600; // all the steps together
inline constexpr int kMaxFingers = 20;                     // touching at once (mouse included)
inline constexpr float kMaxPoint = 65536;                  // |x|, |y| in pixels
inline constexpr float kMaxScreenSide = 16384;             // the play field, pixels
inline constexpr size_t kMaxWordLength = 64;               // characters

// At most maxFrames frames: more is an error (a broken or hostile file cannot fill the memory).
// Errors read "line N: why"; firstLine is the number of the text's first line in its file.
Result<std::vector<RecordedFrame>>
ParseRecordedFrames(std::string_view text, uint64_t maxFrames = 100000000, uint32_t firstLine = 1);

// Windowed frames take steps in whole 100 µs, so a step is written in a few digits and read
// back as exactly the same number.
double QuantizeStep(double seconds);

// Feeds one recorded frame's events into the engine (input, focus loss), after BeginFrame.
void ApplyRecordedEvents(const RecordedFrame& frame, Engine& engine);
