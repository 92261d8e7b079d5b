/*
 * Turns the argument list into an Options record and checks the paths of a run before it starts.
 * ParseCommandLine walks the arguments once, reading values through the strict little parsers
 * above it, and stops at the first mistake with a message for the player; rules that span several
 * options are checked after the walk. CheckRunPaths then works on the finished record together
 * with the script's shot names, and it touches the disk: it may create the screenshot folder.
 * ApplyPhoneShape hands the phone-like settings to the input.
 */
#include "platform/CommandLine.hpp"

#include "engine/FileWrite.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
const char* GameUsageText() {
    return "usage: bitcave [options]\n"
           "  --headless               run without a window or sound device, fixed 1/60 s step\n"
           "  --frames N               stop after N frames\n"
           "  --seed S                 seed the shared random source (a number)\n"
           "  --data-dir DIR           save folder instead of the platform's\n"
           "  --scene FILE             scene data instead of scene/game.toml\n"
           "  --script FILE            scripted input (headless)\n"
           "  --screenshot-every K     save a PNG every K frames ...\n"
           "  --screenshot-dir DIR     ... into DIR (also for the script's shots)\n"
           "  --trace FILE             one JSON line per round event, state change, sound, log line\n"
           "  --screen WxH             window or headless size in pixels (default 540x960)\n"
           "  --pixel-ratio R          pixels per CSS pixel, as a phone's page has (default 1)\n"
           "  --safe-area T,R,B,L      the notch and home indicator, CSS pixels (default 0,0,0,0)\n"
           "  --screen-pictures DIR    a picture of every screen ui.toml describes, then exit\n"
           "                           (--screen, --pixel-ratio, --safe-area, --seed TEXT for the cave)\n"
           "  --save-dump [FILE]       print the player record as JSON and exit\n"
           "  --cave-dump              print one generated cave as JSON and exit (--scene, --seed TEXT,\n"
           "                           --screen WxH, default 1080x1920)\n"
           "  --looks-sheet FILE       render every look into one PNG and exit\n"
           "  --scene-keys             print every key of game.toml with its default, rules and\n"
           "                           meaning, and exit\n"
           "  --help                   this text\n";
}
} // namespace

const char* UsageText() {
    // Built on the first call and kept for the life of the program, so the returned pointer stays
    // good.
    static const std::string text = std::string(GameUsageText()) + ToolFlagsUsage();
    return text.c_str();
}

namespace {
// The whole text must be the number: "12x" stops early and fails, and so do an empty text, a
// leading space or plus sign, and a value too big for T. An unsigned T also refuses a minus sign.
template <typename T> bool ToInt(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Reads "1080x1920" as 1080 by 1920 and writes out only when the size passes every check. With the
// sides capped at 8192, the products in the shape test cannot overflow an int; 100x500 fails
// there, since 500 is more than 400.
bool ParseSize(const std::string& s, Vec2i& out) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!ToInt(s.substr(0, x), w) || !ToInt(s.substr(x + 1), h)) return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    // The cave's grid follows the aspect: a sliver of a screen would make it enormous.
    if (w > 4 * h || h > 4 * w) return false;
    out = {w, h};
    return true;
}

bool ParseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // strtof reports no error for an empty text, so that is tested apart. The end pointer catches
    // leftovers such as "3px", and isfinite refuses "inf" and "nan", which strtof accepts.
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// "T,R,B,L", each from 0 to 1000.
bool ParseInsets(const std::string& s, SafeInsets& out) {
    float v[4];
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        // The last number runs to the end of the text, so a fifth value fails: in "1,2,3,4,5" the
        // final piece is "4,5", which is no number. A trailing comma after the third value leaves
        // an empty piece, which fails too.
        size_t comma = i < 3 ? s.find(',', at) : s.size();
        if (comma == std::string::npos) return false;
        if (!ParseFloat(s.substr(at, comma - at), v[i]) || v[i] < 0 || v[i] > 1000) return false;
        at = comma + 1;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
} // namespace

Result<Options> ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i on to the option's value so that the loop does not read it again as an option.
        // The next argument is taken even if it begins with dashes; false means that the list has
        // ended.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            // Zero is allowed, but a negative count is not: -1 is the record's own mark for
            // running until the window closes.
            if (!value(v) || !ToInt(v, o.frames) || o.frames < 0)
                return Error{"--frames needs a number of frames"};
        } else if (a == "--seed") {
            if (!value(v)) return Error{"--seed needs a value"};
            o.caveSeed = v;
            o.caveSeedGiven = true;
            uint64_t s = 0;
            // The text is kept in caveSeed either way, and seed is filled only if it is a plain
            // unsigned number. "--seed moss" thus passes here and is judged after the loop, since
            // --cave-dump may still follow.
            if (ToInt(v, s)) o.seed = s;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return Error{"--data-dir needs a folder"};
            if (o.dataDir.empty()) return Error{"--data-dir needs a folder, not an empty name"};
        } else if (a == "--scene") {
            if (!value(o.sceneFile) || o.sceneFile.empty())
                return Error{"--scene needs a scene file, not an empty name"};
        } else if (a == "--script") {
            if (!value(o.scriptFile) || o.scriptFile.empty()) return Error{"--script needs a file"};
        } else if (a == "--screenshot-every") {
            if (!value(v) || !ToInt(v, o.screenshotEvery) || o.screenshotEvery <= 0)
                return Error{"--screenshot-every needs a positive number of frames"};
        } else if (a == "--screenshot-dir") {
            if (!value(o.screenshotDir) || o.screenshotDir.empty())
                return Error{"--screenshot-dir needs a folder"};
            // The folder has a default, so its text alone cannot tell whether the player named
            // one; CheckRunPaths needs to know.
            o.screenshotDirGiven = true;
        } else if (a == "--trace") {
            if (!value(o.traceFile) || o.traceFile.empty()) return Error{"--trace needs a file"};
        } else if (a == "--screen") {
            if (!value(v) || !ParseSize(v, o.screen))
                return Error{"--screen needs WIDTHxHEIGHT in pixels from 16 to 8192, neither more "
                             "than four times the other, e.g. 1080x1920"};
            o.screenGiven = true;
        } else if (a == "--pixel-ratio") {
            if (!value(v) || !ParseFloat(v, o.pixelRatio) || o.pixelRatio < 0.5f ||
                o.pixelRatio > 8)
                return Error{"--pixel-ratio needs a number from 0.5 to 8, e.g. 3"};
        } else if (a == "--safe-area") {
            if (!value(v) || !ParseInsets(v, o.safeArea))
                return Error{
                    "--safe-area needs TOP,RIGHT,BOTTOM,LEFT in CSS pixels from 0 to 1000, "
                    "e.g. 47,0,34,0"};
        } else if (a == "--screen-pictures") {
            if (!value(o.picturesDir) || o.picturesDir.empty())
                return Error{"--screen-pictures needs a folder"};
        } else if (a == "--save-dump") {
            o.saveDump = true;
            // The file is optional: an argument that starts with two dashes is left for the loop
            // as the next option, so "--save-dump --headless" reads the default record.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.saveDumpFile = args[++i];
            // An empty argument does not start with dashes, so it was taken as the file just above
            // and is refused here. Without a file, args[i] is still the option itself.
            if (i < args.size() && args[i].empty())
                return Error{"--save-dump takes a save file, not an empty name"};
        } else if (a == "--cave-dump") {
            o.caveDump = true;
        } else if (a == "--scene-keys") {
            o.sceneKeys = true;
        } else if (a == "--looks-sheet") {
            if (!value(o.looksSheet) || o.looksSheet.empty())
                return Error{"--looks-sheet needs a PNG file, not an empty name"};
        } else if (std::string why;
                   ParseToolFlag(args, i, o.tools, why) != ToolFlagParse::NotMine) {
            // The flag belongs to the tools, but its value was wrong; an empty why means that it
            // was taken.
            if (!why.empty()) return Error{why};
        } else {
            return Error{"unknown option '" + a + "'"};
        }
    }
    // Runs after the loop so that the order in which the tool flags were given does not matter.
    if (auto why = CheckToolFlags(o.tools); !why.empty()) return Error{why};
    // A play seed must be a number; the cave dump and the screen pictures take any text.
    if (o.caveSeedGiven && !o.seed && !o.caveDump && o.picturesDir.empty())
        return Error{"--seed needs a number"};
    return o;
}

void ApplyPhoneShape(Input& input, const Options& o) {
    const float k = o.pixelRatio;
    input.SetPixelRatio(k);
    // The input wants field pixels: a top inset of 47 CSS pixels at ratio 3 becomes 141.
    input.SetSafeInsets(
        {o.safeArea.top * k, o.safeArea.right * k, o.safeArea.bottom * k, o.safeArea.left * k});
}

namespace {
namespace fs = std::filesystem;

// Makes the folder if needed and proves a file can be made in it.
Result<void> CheckWritableFolder(const std::string& folder, const char* flag) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Error{std::string(flag) + ": cannot create " + folder + ": " + ec.message()};
    if (!fs::is_directory(folder, ec))
        return Error{std::string(flag) + ": " + folder + " is not a folder"};
    // mkstemp replaces the six X's in place with a free name, so no existing file is touched. The
    // string must therefore be writable, and afterwards it holds the name to unlink.
    std::string probe = (fs::path(folder) / ".bitcave-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return Error{std::string(flag) + ": cannot write into " + folder + ": " +
                     std::strerror(errno)};
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}
} // namespace

Result<void> CheckRunPaths(const Options& o, const std::vector<std::string>& shotNames) {
    std::error_code ec;
    // A script that does not exist passes this test; it refuses folders and nothing else.
    if (!o.scriptFile.empty() && fs::is_directory(o.scriptFile, ec))
        return Error{"--script: " + o.scriptFile + " is a folder, not a script file"};
    if (!o.traceFile.empty())
        if (auto r = CheckWritable(o.traceFile); !r) return Error{"--trace: " + r.error()};
    const bool shots = o.screenshotEvery > 0 || !shotNames.empty();
    // A folder named by the player is checked even if no shot is due. The default folder matters
    // only to a headless run that takes shots; otherwise nothing is created or probed.
    if (o.screenshotDirGiven || (o.headless && shots)) {
        if (auto r = CheckWritableFolder(o.screenshotDir, "--screenshot-dir"); !r) return r;
        long most = ::pathconf(o.screenshotDir.c_str(), _PC_NAME_MAX);
        // pathconf gives -1 when there is no fixed limit or the question fails, so a common limit
        // stands in.
        if (most <= 0) most = 255;
        for (const std::string& name : shotNames) {
            const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
            // Counts the name as it will be on disk: "cave" becomes 8 characters with its ending,
            // and "cave.png" is 8 already. A bare ".png" counts as a name without an ending, hence
            // the test for more than four characters.
            const size_t length = name.size() + (png ? 0 : 4);
            if (length > size_t(most))
                return Error{"--script: the shot name " + name.substr(0, 24) + "... is " +
                             std::to_string(length) + " characters with .png; file names in " +
                             o.screenshotDir + " may have at most " + std::to_string(most)};
        }
    }
    return {};
}
