/*
 * Turns script text into actions stamped with a frame number, sorts them by frame and replays them
 * into the input. Loading reads the file and hands its text to the parser, which gives up at the
 * first bad line. Replay keeps a cursor into the sorted actions and a list of pending tap
 * releases, so it has to be called with rising frame numbers and delivers each action once.
 */
#include "engine/Script.hpp"

#include "engine/FileRead.hpp"
#include "engine/TextExcerpt.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

namespace {
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

bool ParseFloat(const std::string& s, float& out) {
    // strtof is locale-free enough for plain decimals; reject trailing text.
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // For "0.5x" the end pointer stops at 'x', so the number is refused. An empty string leaves it
    // on the terminator, hence the separate test.
    return end && *end == '\0' && !s.empty();
}

bool ParseInt(const std::string& s, long long& out) {
    // A number too large for the type sets ec, and "12a" stops before the end; both fail.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
} // namespace

Result<Script> Script::Parse(std::string_view text, const std::string& fileName) {
    Script script;
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNo = 0;
    // Captures lineNo by reference, so the message carries the line being read at the time of the
    // call.
    auto fail = [&](const std::string& why) {
        return Error{fileName + ":" + std::to_string(lineNo) + ": " + why};
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // Cuts before splitting into words, so a '#' inside a word ends it too: "5 shot a#b" names
        // the shot "a".
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        auto w = Words(line);
        if (w.empty()) continue;
        long long frame = 0;
        if (!ParseInt(w[0], frame) || frame < 0)
            return fail("expected a frame number, got '" + Excerpt(w[0]) + "'");
        if (w.size() < 2) return fail("missing action after the frame number");
        ScriptAction a{};
        a.frame = uint64_t(frame);
        const std::string& verb = w[1];
        // n counts the arguments after the frame and the verb: a tap needs 2, so 4 words in total.
        auto need = [&](size_t n) { return w.size() == n + 2; };
        // Indexes w without a bounds check, so need() must have passed first. A parsed NaN fails
        // the range comparisons.
        auto point = [&](size_t at) -> bool {
            return ParseFloat(w[at], a.point.x) && ParseFloat(w[at + 1], a.point.y) &&
                   a.point.x >= 0 && a.point.x <= 1 && a.point.y >= 0 && a.point.y <= 1;
        };
        if (verb == "down" || verb == "up") {
            if (!need(1)) return fail(verb + " takes one key name");
            a.kind = verb == "down" ? ScriptAction::Kind::Down : ScriptAction::Kind::Up;
            a.key = KeyFromName(w[2]);
            if (a.key == Key::Unknown) return fail("unknown key '" + Excerpt(w[2]) + "'");
        } else if (verb == "touch") {
            long long finger = 0;
            // The range is tested while finger is still a long long, before it narrows to int.
            // Numbers from kTapFinger up are refused, which keeps scripted touches apart from
            // taps.
            if (!need(3) || !ParseInt(w[2], finger) || finger < 0 || finger >= kTapFinger || !point(3))
                return fail("touch takes a finger and x y fractions between 0 and 1");
            a.kind = ScriptAction::Kind::Touch;
            a.finger = int(finger);
        } else if (verb == "release") {
            long long finger = 0;
            if (!need(1) || !ParseInt(w[2], finger) || finger < 0 || finger >= kTapFinger)
                return fail("release takes a finger number");
            a.kind = ScriptAction::Kind::Release;
            a.finger = int(finger);
        } else if (verb == "tap") {
            if (!need(2) || !point(2)) return fail("tap takes x y fractions between 0 and 1");
            a.kind = ScriptAction::Kind::Tap;
        } else if (verb == "shot") {
            if (!need(1)) return fail("shot takes one name");
            const std::string& n = w[2];
            // The cast matters because isalnum is undefined for negative char values. Single dots
            // pass, ".." does not.
            bool safe = !n.empty() && std::all_of(n.begin(), n.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
            }) && n.find("..") == std::string::npos;
            if (!safe) return fail("shot names may use letters, digits, '-', '_' and '.' only");
            a.kind = ScriptAction::Kind::Shot;
            a.name = n;
        } else {
            return fail("unknown action '" + Excerpt(verb) + "'");
        }
        script.actions_.push_back(std::move(a));
    }
    // Lines may come in any frame order; the stable sort keeps those of one frame as written, so a
    // "down" before an "up" stays first.
    std::stable_sort(script.actions_.begin(), script.actions_.end(),
                     [](auto& x, auto& y) { return x.frame < y.frame; });
    return script;
}

Result<Script> Script::Load(const std::string& path) {
    auto text = ReadFileText(path, kMaxScriptSize, "a script");
    if (!text) return Error{text.error()};
    return Parse(*text, path);
}

std::vector<std::string> Script::Apply(uint64_t frame, Input& input) {
    std::vector<std::string> shots;
    Vec2 size = input.screenSize();
    auto pixels = [&](Vec2 p) { return Vec2{p.x * size.x, p.y * size.y}; };
    // Due releases go out before new actions, so taps on frames 10 and 11 end the first touch
    // before the second begins.
    for (auto it = tapReleases_.begin(); it != tapReleases_.end();) {
        if (*it <= frame) {
            const Touch* t = input.FindTouch(kTapFinger);
            input.TouchEvent(kTapFinger, TouchPhase::Ended, t ? t->position : Vec2{});
            it = tapReleases_.erase(it);
        } else {
            ++it;
        }
    }
    // Comparing with <= catches up on actions whose frames were skipped.
    while (next_ < actions_.size() && actions_[next_].frame <= frame) {
        const ScriptAction& a = actions_[next_++];
        switch (a.kind) {
        case ScriptAction::Kind::Down: input.KeyEvent(a.key, true); break;
        case ScriptAction::Kind::Up: input.KeyEvent(a.key, false); break;
        case ScriptAction::Kind::Touch:
            // A finger already down moves; otherwise the same verb starts a new touch.
            input.TouchEvent(a.finger, input.FindTouch(a.finger) ? TouchPhase::Moved : TouchPhase::Began,
                             pixels(a.point));
            break;
        case ScriptAction::Kind::Release: {
            const Touch* t = input.FindTouch(a.finger);
            if (t) input.TouchEvent(a.finger, TouchPhase::Ended, t->position);
            break;
        }
        case ScriptAction::Kind::Tap:
            input.TouchEvent(kTapFinger, TouchPhase::Began, pixels(a.point));
            // Counted from the current frame, not a.frame: a tap for frame 10 applied late on 12
            // is released on 13.
            tapReleases_.push_back(frame + 1);
            break;
        case ScriptAction::Kind::Shot: shots.push_back(a.name); break;
        }
    }
    return shots;
}
