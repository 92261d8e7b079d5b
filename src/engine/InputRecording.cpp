/*
 * Turns input events and frame steps into compact words and back. The recorder holds events until
 * EndFrame writes them ahead of the step that closes their frame, and folds event-free frames with
 * an unchanged step into a repeat count. The parser reads in that same order, gathering events
 * until a step word closes the frame, and stops at the first word that breaks a form or limit.
 * ApplyRecordedEvents then feeds one parsed frame to the engine.
 */
#include "engine/InputRecording.hpp"

#include "engine/Engine.hpp"
#include "engine/TextExcerpt.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Words, separated by spaces or line breaks:
//   167           a frame of 167 × 100 µs, after the events written before it
//   ~0.0166666675 a frame of exactly that many seconds (a float's shortest exact text)
//   *12           the last frame's step 12 times more, without events
//   k12d k12u     key down / up (Key value)
//   b0d100,200    mouse button 0 down at x,y (u: up);  m100,200  mouse moved
//   t3,1,100,200  finger 3, touch phase 1, at x,y
//   r             every key, button and finger lifts (focus lost); f  the focus-lost event
//   s540,960      the play field's size in pixels
namespace {
constexpr double kTick = 1e-4; // seconds: vsync frames mostly fall on the same few values

// Nine significant digits are enough for strtof to give back exactly the same finite float.
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

std::string Word(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
    case K::Key: return "k" + std::to_string(e.id) + (e.state ? "d" : "u");
    case K::MouseButton:
        return "b" + std::to_string(e.id) + (e.state ? "d" : "u") + Num(e.point.x) + "," + Num(e.point.y);
    case K::MouseMove: return "m" + Num(e.point.x) + "," + Num(e.point.y);
    case K::Touch:
        return "t" + std::to_string(e.id) + "," + std::to_string(e.state) + "," + Num(e.point.x) + "," +
               Num(e.point.y);
    case K::ReleaseAll: return "r";
    case K::FocusLost: return "f";
    case K::ScreenSize: return "s" + Num(e.point.x) + "," + Num(e.point.y);
    }
    return "";
}

std::string StepWord(double step) {
    double ticks = step / kTick;
    // Being near a whole tick is not enough: the parser multiplies the count by kTick again, so
    // the short form is used only when that product is this very double. A step of 1/60 s is about
    // 166.67 ticks and takes the ~ form.
    if (std::fabs(ticks - std::round(ticks)) < 1e-6 && ticks >= 0 && ticks < 1e9 &&
        std::round(ticks) * kTick == step)
        return std::to_string((long long)std::llround(ticks));
    // Tick() uses the step as a float, so the float's exact text is enough.
    return "~" + Num(float(step));
}

// Succeeds only if the text is exactly n numbers with single commas between them and nothing
// after. The copy gives strtof its terminating zero, and the finite check turns away "nan" and
// "inf", which strtof accepts.
bool ParseFloats(std::string_view s, float* out, int n) {
    std::string text(s);
    const char* p = text.c_str();
    for (int i = 0; i < n; ++i) {
        char* end = nullptr;
        out[i] = std::strtof(p, &end);
        if (end == p || !std::isfinite(out[i])) return false;
        p = end;
        if (i + 1 < n) {
            if (*p != ',') return false;
            ++p;
        }
    }
    return *p == '\0';
}

// Empty text is refused first, because strtoll would stop at the terminator and look like a
// successful 0. Values too large are clamped by strtoll, so callers must check the range.
bool ParseInt(std::string_view s, long long& out) {
    if (s.empty()) return false;
    std::string text(s);
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0';
}
} // namespace

// Rounds to the nearest tick: 0.01667 s is 166.7 ticks and becomes 167 × kTick. The negated test
// also turns NaN into 0, and a step under half a tick comes out as 0.
double QuantizeStep(double seconds) {
    if (!(seconds > 0)) return 0;
    return double(std::llround(seconds / kTick)) * kTick;
}

void InputRecorder::Add(const InputEvent& event) { pending_.push_back(event); }

// Must run before the next frame's words are added, since a repeat refers to the step written just
// before it.
void InputRecorder::FlushRepeats() {
    if (!repeats_) return;
    text_ += "*" + std::to_string(repeats_) + " ";
    repeats_ = 0;
}

void InputRecorder::EndFrame(double step) {
    ++frames_;
    std::string word = StepWord(step);
    // Only a frame without events can fold, but the frame it repeats may have had some: a key
    // press followed by two idle frames gives "k12d 167 *2".
    if (pending_.empty() && word == lastStep_ && frames_ > 1) {
        ++repeats_;
        return;
    }
    FlushRepeats();
    for (const InputEvent& e : pending_) text_ += Word(e) + " ";
    pending_.clear();
    text_ += word + " ";
    lastStep_ = word;
    // The space after the step becomes the line break, so lines break only between frames, once
    // they pass 100 characters.
    if (text_.size() - lineStart_ > 100) {
        text_.back() = '\n';
        lineStart_ = text_.size();
    }
}

// Adds the open repeat count to a copy, so recording can go on folding afterwards. Events still
// waiting for EndFrame are left out, as the parser refuses text that ends inside a frame.
std::string InputRecorder::Text() const {
    std::string out = text_;
    if (repeats_) out += "*" + std::to_string(repeats_) + " ";
    return out;
}

namespace {
bool PointInRange(const float* f) {
    return std::fabs(f[0]) <= kMaxPoint && std::fabs(f[1]) <= kMaxPoint;
}

// The play field's size: as the window can give it (its aspect is the game's, give or take).
bool ScreenInRange(const float* f) {
    // Testing the smaller side against 1 also rules out zero and negative sizes. 540 by 960 passes
    // because 960 is within 4 × 540; 200 by 1000 fails because 1000 exceeds 800.
    const float small = std::min(f[0], f[1]), large = std::max(f[0], f[1]);
    return small >= 1 && large <= kMaxScreenSide && large <= 4 * small;
}

// The fingers on the input in one frame (as Input keeps them): ended ones go at the next frame.
class FingerCount {
  public:
    // False only when a new finger takes the count past kMaxFingers. A finger that lifted earlier
    // in the same frame still counts.
    bool Event(int id, TouchPhase phase) {
        auto it = std::find_if(fingers_.begin(), fingers_.end(),
                               [id](const Finger& f) { return f.id == id; });
        const bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
        if (it == fingers_.end()) {
            if (phase != TouchPhase::Began) return true; // ignored by the input
            fingers_.push_back({id, false});
            return fingers_.size() <= size_t(kMaxFingers);
        }
        // A new Began revives a finger that ended in this frame; otherwise, once ended it stays
        // ended, whatever moves follow.
        it->ended = phase == TouchPhase::Began ? false : ends || it->ended;
        return true;
    }
    void ReleaseAll() {
        for (Finger& f : fingers_)
            f.ended = true;
    }
    void EndFrame() {
        std::erase_if(fingers_, [](const Finger& f) { return f.ended; });
    }

  private:
    struct Finger {
        int id;
        bool ended;
    };
    std::vector<Finger> fingers_;
};
} // namespace

Result<std::vector<RecordedFrame>> ParseRecordedFrames(std::string_view text, uint64_t maxFrames,
                                                       uint32_t firstLine) {
    std::vector<RecordedFrame> frames;
    RecordedFrame current;
    FingerCount fingers;
    double seconds = 0;
    size_t at = 0;
    uint64_t line = firstLine;
    auto refuse = [&](const std::string& why) {
        return Error{"line " + std::to_string(line) + ": " + why};
    };
    // Takes the count as a factor so a long repeat is judged before its frames are made: after one
    // 10 s frame, *8639 reaches exactly 86400 s and passes, while *8640 is refused.
    auto addSeconds = [&](double step, uint64_t count) {
        seconds += step * double(count);
        return seconds <= kMaxRecordedSeconds;
    };
    const std::string tooLong = "the frames' steps add up to more than a day";
    while (at < text.size()) {
        // Only '\n' advances the line number, so a "\r\n" ending counts once.
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r'))
            line += text[at++] == '\n';
        size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '\r')
            ++end;
        if (end == at) break;
        std::string_view w = text.substr(at, end - at);
        at = end;
        if (w.size() > kMaxWordLength)
            return refuse("a word of " + std::to_string(w.size()) + " characters ('" +
                          Excerpt(w, 24) + "'); input words have at most " +
                          std::to_string(kMaxWordLength));
        auto fail = [&] { return refuse("'" + Excerpt(w) + "' is not an input event"); };
        InputEvent e;
        using K = InputEvent::Kind;
        long long n = 0;
        float f[2];
        char c = w[0];
        if ((c >= '0' && c <= '9') || c == '~') {
            if (c == '~') {
                if (!ParseFloats(w.substr(1), f, 1) || f[0] < 0) return fail();
                // The value passes through float, matching the float text StepWord wrote.
                current.step = double(f[0]);
            } else {
                if (!ParseInt(w, n) || n < 0) return fail();
                // A huge count is cut to 2^40 ticks, still about 110 million seconds, so the step
                // limit below refuses it all the same.
                current.step = double(std::min<long long>(n, 1ll << 40)) * kTick;
            }
            if (current.step > kMaxFrameStep)
                return refuse("a frame of " + Excerpt(w) + " is longer than the " +
                              std::to_string(int(kMaxFrameStep)) + " s a frame may take");
            if (!addSeconds(current.step, 1)) return refuse(tooLong);
            if (frames.size() >= maxFrames)
                return refuse("more frames than the recording says it holds");
            frames.push_back(std::move(current));
            // A moved-from frame has no dependable contents, so it is reset before the next events
            // arrive. Fingers that ended are dropped at this same boundary.
            current = {};
            fingers.EndFrame();
            continue;
        }
        if (c == '*') {
            // A repeat needs a frame to copy and no waiting events, which would otherwise belong
            // to no frame.
            if (frames.empty() || !current.events.empty() || !ParseInt(w.substr(1), n) || n <= 0) return fail();
            // The subtraction cannot wrap, as the frame count never passes maxFrames. This check
            // also bounds repeats of a zero step, which add nothing to the total seconds.
            if (uint64_t(n) > maxFrames - frames.size())
                return refuse("more frames than the recording says it holds");
            // Copied out because push_back may move the frames in memory.
            double step = frames.back().step;
            if (!addSeconds(step, uint64_t(n))) return refuse(tooLong);
            for (long long i = 0; i < n; ++i) frames.push_back({{}, step});
            continue;
        }
        if (c == 'k' && w.size() >= 3 && (w.back() == 'd' || w.back() == 'u')) {
            // Key 0 is Unknown and is refused, as is Count and beyond. In "k12d" the number is
            // what lies between the first and last characters.
            if (!ParseInt(w.substr(1, w.size() - 2), n) || n <= 0 || n >= int(Key::Count)) return fail();
            e = {K::Key, int(n), w.back() == 'd' ? 1 : 0, {}};
        } else if (c == 'b' && w.size() >= 4) {
            // The letter splits the word: in "b0d100,200" it is at index 2, leaving "0" as the
            // button and "100,200" as the point.
            size_t d = w.find_first_of("du", 1);
            if (d == std::string_view::npos || !ParseInt(w.substr(1, d - 1), n) || n < 0 || n > 2 ||
                !ParseFloats(w.substr(d + 1), f, 2) || !PointInRange(f))
                return fail();
            e = {K::MouseButton, int(n), w[d] == 'd' ? 1 : 0, {f[0], f[1]}};
        } else if (c == 'm') {
            if (!ParseFloats(w.substr(1), f, 2) || !PointInRange(f)) return fail();
            e = {K::MouseMove, 0, 0, {f[0], f[1]}};
        } else if (c == 't') {
            // For "t3,1,100,200" the commas are at 2 and 4, giving finger 3, phase 1 and the point
            // from index 5. With no first comma, c2 is npos too, so one test covers both.
            size_t c1 = w.find(','), c2 = c1 == std::string_view::npos ? c1 : w.find(',', c1 + 1);
            long long phase = 0;
            // Finger ids are the platform's (at most 31 bits), or -1 for the mouse.
            if (c2 == std::string_view::npos || !ParseInt(w.substr(1, c1 - 1), n) || n < -1 ||
                n > 0x7fffffff || !ParseInt(w.substr(c1 + 1, c2 - c1 - 1), phase) || phase < 0 ||
                phase > int(TouchPhase::Canceled) || !ParseFloats(w.substr(c2 + 1), f, 2) ||
                !PointInRange(f))
                return fail();
            e = {K::Touch, int(n), int(phase), {f[0], f[1]}};
            if (!fingers.Event(e.id, TouchPhase(e.state)))
                return refuse("more than " + std::to_string(kMaxFingers) + " fingers at once");
        } else if (w == "r") {
            e.kind = K::ReleaseAll;
            fingers.ReleaseAll();
        } else if (w == "f") {
            // The finger count is left alone; only an r word lifts them all.
            e.kind = K::FocusLost;
        } else if (c == 's') {
            if (!ParseFloats(w.substr(1), f, 2) || !ScreenInRange(f))
                return refuse("'" + Excerpt(w) + "' is not a play field size (1 to " +
                              std::to_string(int(kMaxScreenSide)) +
                              " pixels, neither side more than four times the other)");
            e = {K::ScreenSize, 0, 0, {f[0], f[1]}};
        } else {
            return fail();
        }
        current.events.push_back(e);
    }
    // Events belong to the step that follows them, so leftovers mean the closing step is absent.
    if (!current.events.empty()) return refuse("the recording ends inside a frame");
    return frames;
}

// The casts check nothing themselves; ParseRecordedFrames has already kept key ids and touch
// phases within their enums. Events go in one by one in recorded order.
void ApplyRecordedEvents(const RecordedFrame& frame, Engine& engine) {
    Input& in = engine.input();
    using K = InputEvent::Kind;
    for (const InputEvent& e : frame.events) {
        switch (e.kind) {
        case K::Key: in.KeyEvent(Key(e.id), e.state != 0); break;
        case K::MouseButton: in.MouseButtonEvent(e.id, e.state != 0, e.point); break;
        case K::MouseMove: in.MouseMove(e.point); break;
        case K::Touch: in.TouchEvent(e.id, TouchPhase(e.state), e.point); break;
        case K::ReleaseAll: in.ReleaseAll(); break;
        case K::FocusLost: engine.focusLost.Raise(); break;
        case K::ScreenSize: in.SetScreenSize(e.point); break;
        }
    }
}
