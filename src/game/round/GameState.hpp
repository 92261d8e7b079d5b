#pragma once
// The round cycle's state.

#include <cstdint>

// One list gives the values and their names.
#define BITCAVE_GAME_STATES(X)                                                                     \
    X(Setup) X(MainMenu) X(Starting) X(Playing) X(Ending) X(Ended) X(Replaying) X(Exiting)

enum class GameState : int32_t {
#define BITCAVE_ENUM_VALUE(name) name,
    BITCAVE_GAME_STATES(BITCAVE_ENUM_VALUE)
#undef BITCAVE_ENUM_VALUE
};

const char* GameStateName(GameState state);
