#pragma once
// What the rest of the game may read of the round: its state, how far it has come, and the
// game's switches from its scene table. Kept by the Round, written by the round cycle alone.

#include "engine/scenedata/Tunable.hpp"
#include "game/round/GameState.hpp"

struct RoundStatus {
    GameState gameState = GameState::Setup;
    float gameProgression = 0; // 0..1, how far the round is towards the threshold

    // The game's switches, keys of the [GameMaster] table.
    // clang-format off
#define BITCAVE_ROUND_SWITCHES(X) \
    X(bool, pcTestMode, false, , "developer keys and mouse") \
    X(bool, adsEnabled, true, , "start the advertising service: the offers and between-rounds advertisements") \
    X(bool, recordMode, false, , "capture mode: the score screen does nothing")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_ROUND_SWITCHES)
};
