#pragma once
// The round cycle's pen: raises the round's events and writes its status. Only the round cycle
// (and the tests that stand in for it) include this.

#include "game/round/Round.hpp"

class RoundCycle {
  public:
    explicit RoundCycle(Round& round) : round_(&round) {}

    RoundStatus& status() { return round_->status_; }
    // Both traced.
    void Raise(RoundEvent event);
    void SetGameState(GameState state);

  private:
    Round* round_;
};
