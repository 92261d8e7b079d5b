/*
 * Reads one flag at a time from the argument list into a ToolFlags, moving the caller's index onto
 * the value a flag takes. Unknown words come back as NotMine with the index unmoved, so the caller
 * can try them elsewhere. Ranges are checked as each flag is read; rules between flags wait for
 * CheckToolFlags, since flags may come in any order.
 */
#include "platform/ToolFlags.hpp"

#include <algorithm>
#include <charconv>

namespace {
// The whole string must be one number: "12x", "" and "+5" all fail. "12x" still writes 12 to out,
// so out means nothing after false.
bool ToInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
} // namespace

ToolFlagParse ParseToolFlag(const std::vector<std::string>& args, size_t& i, ToolFlags& f,
                            std::string& error) {
    const std::string& a = args[i];
    // Takes the next word whatever it looks like, so the -5 of "--rounds -5" reaches the range
    // check and is refused there. At the end of the list i stays put.
    auto value = [&](std::string& out) {
        if (i + 1 >= args.size()) return false;
        out = args[++i];
        return true;
    };
    auto bad = [&](const char* why) {
        error = why;
        return ToolFlagParse::Bad;
    };
    std::string v;
    if (a == "--balance") {
        f.balance = true;
        // The file is optional: "--balance --jobs 4" leaves the name alone, while "--balance
        // a.toml" takes it and ends on that word. An empty word is taken too, then refused.
        if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            f.balanceScene = args[++i];
            if (f.balanceScene.empty())
                return bad("--balance takes a scene file, not an empty name");
        }
    } else if (a == "--vs") {
        if (!value(f.vsScene) || f.vsScene.empty()) return bad("--vs needs a scene file");
    } else if (a == "--rounds") {
        // The number lands in the field before its range is checked, so after Bad the flags must
        // not be used.
        if (!value(v) || !ToInt(v, f.rounds) || f.rounds <= 0 || f.rounds > 100000)
            return bad("--rounds needs a number of rounds from 1 to 100000");
    } else if (a == "--reaction") {
        // 0 is a valid reaction time, which is why "not given" is -1.
        if (!value(v) || !ToInt(v, f.reactionMs) || f.reactionMs < 0 || f.reactionMs > 5000)
            return bad("--reaction needs milliseconds from 0 to 5000");
    } else if (a == "--screens") {
        // "540x960,1080x2400"
        f.screens.clear();
        if (!value(v)) return bad("--screens needs sizes in pixels like 540x960,1080x2400");
        size_t at = 0;
        // For "540x960,1080x2400" the first comma is at 7, so the second size starts at 8; no
        // further comma gives the length, 17, and at becomes 18, ending the loop. The <= lets an
        // empty text or a trailing comma yield one empty size, which is refused.
        while (at <= v.size()) {
            size_t comma = std::min(v.find(',', at), v.size());
            std::string one = v.substr(at, comma - at);
            size_t x = one.find('x');
            std::array<int, 2> size{};
            // Splits at the first x, so "540x960x2" fails on "960x2". Both sides must be from 16
            // to 16384.
            if (x == std::string::npos || !ToInt(one.substr(0, x), size[0]) ||
                !ToInt(one.substr(x + 1), size[1]) || size[0] < 16 || size[1] < 16 ||
                size[0] > 16384 || size[1] > 16384)
                return bad("--screens needs sizes in pixels like 540x960,1080x2400");
            f.screens.push_back(size);
            at = comma + 1;
        }
    } else if (a == "--out") {
        if (!value(f.outDir) || f.outDir.empty()) return bad("--out needs a folder");
    } else if (a == "--jobs") {
        if (!value(v) || !ToInt(v, f.jobs) || f.jobs <= 0 || f.jobs > 256)
            return bad("--jobs needs a number of worker processes from 1 to 256");
    } else if (a == "--watch") {
        f.watch = true;
    } else if (a == "--replay") {
        if (!value(f.replayFile) || f.replayFile.empty())
            return bad("--replay needs a replay file, not an empty name");
    } else if (a == "--record-replays") {
        if (!value(f.recordReplays) || (f.recordReplays != "auto" && f.recordReplays != "off" && f.recordReplays != "on"))
            return bad("--record-replays takes auto, on or off");
    } else {
        return ToolFlagParse::NotMine;
    }
    return ToolFlagParse::Taken;
}

std::string CheckToolFlags(const ToolFlags& f) {
    // A flag counts as given when its field differs from its default, so the 200 here must match
    // the one in ToolFlags.
    if (!f.balance && (!f.vsScene.empty() || !f.outDir.empty() || f.jobs || f.rounds != 200 ||
                       f.reactionMs >= 0 || !f.screens.empty()))
        return "--vs, --rounds, --reaction, --screens, --out and --jobs belong to --balance";
    if (f.balance && !f.replayFile.empty()) return "--balance and --replay do not go together";
    return "";
}

const char* ToolFlagsUsage() {
    return "  --balance [FILE]         play rounds with the steering bot and the idle players and\n"
           "                           print tables (FILE or --scene; default scene/game.toml)\n"
           "    --vs FILE              ... beside the same for a second scene file\n"
           "    --rounds N             ... N rounds, one seed and cave each (default 200)\n"
           "    --reaction MS          ... the bot's reaction time in milliseconds (default 250)\n"
           "    --screens WxH,...      ... on these screens in pixels (default 540x960,1080x2400)\n"
           "    --out DIR              ... also DIR/balance.csv and DIR/balance.png\n"
           "    --jobs N               ... N worker processes (default: every usable core)\n"
           "  --watch                  reload changed scene files at the next round (also pcTestMode)\n"
           "  --replay FILE            play a recorded round back (windowed, or --headless --trace)\n"
           "  --record-replays MODE     keep replays of rounds in the data folder: auto (windowed play),\n"
           "                           on (headless too) or off\n";
}
