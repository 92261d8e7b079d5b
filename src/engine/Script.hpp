#pragma once
// Scripted input for headless runs. Lines are "<frame> <action>":
//   down <key> | up <key>            SDL key names (Left, Right, Space, Return, Escape, P ...)
//   touch <finger> <x> <y>           x, y fractions of the screen, 0,0 top left (moves if down)
//   release <finger>
//   tap <x> <y>                      press now, release on the next frame
//   shot <name>                      PNG into the screenshot folder
// '#' starts a comment.

#include "engine/Input.hpp"
#include "engine/Result.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ScriptAction {
    enum class Kind { Down, Up, Touch, Release, Tap, Shot } kind;
    uint64_t frame = 0;
    Key key = Key::Unknown;
    int finger = 0;
    Vec2 point; // fractions
    std::string name;
};

class Script {
  public:
    static constexpr size_t kMaxScriptSize = 16u << 20; // bytes; more is refused unread
    static Result<Script> Parse(std::string_view text, const std::string& fileName);
    static Result<Script> Load(const std::string& path);

    // Feeds this frame's actions into the input; returns the shots asked for this frame.
    std::vector<std::string> Apply(uint64_t frame, Input& input);
    const std::vector<ScriptAction>& actions() const { return actions_; }
    static constexpr int kTapFinger = 1000; // taps use a finger of their own

  private:
    std::vector<ScriptAction> actions_; // sorted by frame, stable
    size_t next_ = 0;
    std::vector<uint64_t> tapReleases_;
};
