#pragma once
// Which values the tunable sweeps play, from the environment: BITCAVE_SWEEP empty plays a sample
// (the first value of each table), "all" every value of both scene files, "game" or "ui" every
// value of one, "kinds" the first value of each kind; BITCAVE_SWEEP_ONLY="MainMenu,Looks.bodies"
// keeps only values whose paths start so.

#include <cstdlib>
#include <string>

struct SweepChoice {
    std::string which;

    SweepChoice() {
        const char* mode = std::getenv("BITCAVE_SWEEP");
        which = mode ? mode : "";
    }
    bool EveryValue() const { return which == "all" || which == "game" || which == "ui"; }
    bool EveryKind() const { return which == "kinds"; }
    bool Skips(bool inUi) const { return (which == "game" && inUi) || (which == "ui" && !inUi); }

    static bool Wanted(const std::string& path) {
        const char* only = std::getenv("BITCAVE_SWEEP_ONLY");
        if (!only || !*only) return true;
        const std::string list = only;
        for (size_t at = 0; at <= list.size();) {
            size_t comma = list.find(',', at);
            if (comma == std::string::npos) comma = list.size();
            const std::string prefix = list.substr(at, comma - at);
            if (!prefix.empty() && path.rfind(prefix, 0) == 0) return true;
            at = comma + 1;
        }
        return false;
    }
};
