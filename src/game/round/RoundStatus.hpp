#pragma once
// What the rest of the game may read of the round: its state, how far it has come, and the
// game's switches from its scene table. Kept by the Round, written by the round cycle alone.

#include "game/round/GameState.hpp"

struct RoundStatus {
    GameState gameState = GameState::Setup;
    float gameProgression = 0; // 0..1, how far the round is towards the threshold

    bool pcTestMode = false; // developer keys and mouse
    bool adsEnabled = true;  // start the advertising service
    bool recordMode = false; // capture mode: the score screen does nothing
};
