#pragma once
// The idle players: inputs that never look at the cave (hold one turn, turn once, alternate,
// tap). A round must not reward them: each dies soon, and a player who steers outlives them.

#include "tools/BotRounds.hpp"

#include <vector>

struct IdleInput {
    const char* name;
    // The control held this many seconds after the creature set off: +1 left, -1 right, 0 none.
    int (*direction)(double seconds);
};

const std::vector<IdleInput>& IdleInputs();

// Presses the input's first direction to start the round, then follows it by the game clock.
Pilot IdlePilot(const IdleInput& input);
