#pragma once
// Balance report: many rounds of the steering bot and of the idle players on one scene file
// (or two, side by side) and on phone screens, played in worker processes over the cores.

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

struct BalanceOptions {
    std::string sceneFile; // empty: the shipped scene/game.toml
    std::string vsFile;    // empty: no comparison
    int rounds = 200;      // one seed each, 1..rounds, so one cave each
    int reactionMs = 250;  // the steering bot's reaction time: a player's
    std::vector<std::array<int, 2>> screens{{540, 960}, {1080, 2400}}; // pixels
    std::string outDir;    // empty: the table only; else balance.csv and balance.png in it
    int workers = 0;       // 0: every usable core
};

struct Options;
// --balance FILE or --scene FILE, and the other balance flags.
BalanceOptions BalanceOptionsFrom(const Options& options);

// Prints the table to out, progress (on a terminal) and errors to err; the exit code.
int RunBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err);
