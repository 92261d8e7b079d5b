#pragma once
// When in a round event a handler runs: phase by phase in this order, and within a phase in
// the order the handlers subscribed (the controllers' setup order).

#include <cstdint>

// One list gives the values and their names.
#define BITCAVE_ROUND_PHASES(X) X(Tools) X(Record) X(Effects) X(World) X(Screens) X(Leftovers)

enum class RoundPhase : int32_t {
// Tools: the developer's tools (the scene tables' live reload, the replay's round marks),
//   so a reloaded value is in place before anything of the round reads it.
// Record: the player record's round values (score, multiplier) start again.
// Effects: the pooled effects of the last round are put away.
// World: the cave, the player's creature and the spawner.
// Screens: the screens' switcher, then the screens.
// Leftovers: what is left of the round in the cave (its creatures) goes, once the screens
//   have moved on.
#define BITCAVE_ENUM_VALUE(name) name,
    BITCAVE_ROUND_PHASES(BITCAVE_ENUM_VALUE)
#undef BITCAVE_ENUM_VALUE
};

const char* RoundPhaseName(RoundPhase phase);
