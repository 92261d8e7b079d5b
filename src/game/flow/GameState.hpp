/*
 * Gives each phase of a round a fixed number, with Setup as zero.
 */
#pragma once
// The round cycle's state.

#include <cstdint>

enum class GameState : int32_t {
    Setup = 0,
    MainMenu = 1,
    Starting = 2,
    Playing = 3,
    Ending = 4,
    Ended = 5,
    Replaying = 6,
    Exiting = 7,
};

const char* GameStateName(GameState state);
