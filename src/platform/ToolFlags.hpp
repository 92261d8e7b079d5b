#pragma once
// The command-line flags of the designers' and maintainers' tools: the balance report, the
// scene watcher and replays. Kept apart from the game's own flags.

#include <array>
#include <string>
#include <vector>

struct ToolFlags {
    bool balance = false;
    std::string balanceScene; // --balance FILE (or --scene FILE)
    std::string vsScene;      // --vs FILE
    int rounds = 200;
    int reactionMs = -1;                     // -1: the balance report's own
    std::vector<std::array<int, 2>> screens; // pixels, width and height; none: the report's own
    std::string outDir;
    int jobs = 0;       // 0: every usable core
    bool watch = false; // reload the scene files at the next round when they change
    std::string replayFile;
    std::string recordReplays = "auto"; // "auto": windowed play records; "on": headless too; "off"
};

enum class ToolFlagParse { NotMine, Taken, Bad };

// Looks at args[i]; on Taken, i is on the flag's last word. On Bad, error says why.
ToolFlagParse ParseToolFlag(const std::vector<std::string>& args, size_t& i, ToolFlags& flags,
                            std::string& error);
// Checks that need every flag (e.g. --vs only with --balance); "" when fine.
std::string CheckToolFlags(const ToolFlags& flags);
const char* ToolFlagsUsage();
