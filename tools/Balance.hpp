#pragma once
// Balance report: many rounds of the steering bot and of a never-turning creature on one scene
// file (or two, side by side), played in worker processes over the machine's cores.

#include <iosfwd>
#include <string>

struct BalanceOptions {
    std::string sceneFile; // empty: the shipped scene/game.toml
    std::string vsFile;    // empty: no comparison
    int rounds = 200;      // one seed each, 1..rounds, so one cave each
    int reactionMs = 0;    // the steering bot's reaction time
    std::string outDir;    // empty: the table only; else balance.csv and balance.png in it
    int workers = 0;       // 0: every usable core
};

struct Options;
// --balance FILE or --scene FILE, and the other balance flags.
BalanceOptions BalanceOptionsFrom(const Options& options);

// Prints the table to out, progress (on a terminal) and errors to err; the exit code.
int RunBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err);
