#pragma once
// Round: the round's events and status, a system of the game scene. Everyone reads the status
// and subscribes to the events; only the round cycle raises them and writes the status, through
// a RoundCycle.

#include "engine/Scene.hpp"
#include "game/round/RoundEvents.hpp"
#include "game/round/RoundPhase.hpp"
#include "game/round/RoundStatus.hpp"

#include <array>
#include <functional>
#include <string>
#include <vector>

class Round : public SceneSystem {
  public:
    // The scene's round, made on first asking.
    static Round& Of(Scene& scene);

    const RoundStatus& status() const { return status_; }

    // handler runs at each raise of event, in its phase, after the handlers subscribed to the
    // same phase before it; who names it in Handlers ("MapMaster.CreateNewMap").
    void On(RoundEvent event, RoundPhase phase, std::string who, std::function<void()> handler);
    // The names of event's handlers, in the order they run.
    std::vector<std::string> Handlers(RoundEvent event) const;

  private:
    friend class RoundCycle;
    // Every handler in order; one subscribed during the raise waits for the next raise.
    void Raise(RoundEvent event);

    struct Handler {
        RoundPhase phase;
        std::string who;
        std::function<void()> run;
    };
    std::array<std::vector<Handler>, kRoundEventCount> handlers_;
    RoundStatus status_;
};
