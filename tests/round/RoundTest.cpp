// The round's events run their handlers phase by phase whatever order the controllers subscribe
// in, and in subscription order within a phase; the listing of the handlers is the order they run.

#include "game/round/Round.hpp"
#include "game/round/RoundCycle.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Round, HandlersRunPhaseByPhaseThenInTheOrderTheySubscribed) {
    Round round;
    std::vector<std::string> ran;
    auto add = [&](RoundEvent event, RoundPhase phase, std::string who) {
        round.On(event, phase, who, [&ran, who] { ran.push_back(who); });
    };
    add(RoundEvent::Reset, RoundPhase::Screens, "menu");
    add(RoundEvent::Reset, RoundPhase::World, "cave");
    add(RoundEvent::Reset, RoundPhase::Screens, "score");
    add(RoundEvent::Reset, RoundPhase::Record, "record");
    add(RoundEvent::Ending, RoundPhase::Tools, "elsewhere");
    add(RoundEvent::Reset, RoundPhase::Leftovers, "leftovers");
    add(RoundEvent::Reset, RoundPhase::World, "spawner");

    const std::vector<std::string> order = {"record", "cave",  "spawner",
                                            "menu",   "score", "leftovers"};
    EXPECT_EQ(round.Handlers(RoundEvent::Reset), order);
    RoundCycle(round).Raise(RoundEvent::Reset);
    EXPECT_EQ(ran, order);
    EXPECT_TRUE(round.Handlers(RoundEvent::Ended).empty());
}

TEST(Round, AHandlerSubscribedWhileTheEventRunsWaitsForItsNextRaise) {
    Round round;
    int early = 0, late = 0;
    // Subscribes one in an earlier phase, which would otherwise run before it in this raise.
    round.On(RoundEvent::Ready, RoundPhase::Screens, "first", [&] {
        if (early++ == 0) round.On(RoundEvent::Ready, RoundPhase::Record, "later", [&] { ++late; });
    });
    RoundCycle cycle(round);
    cycle.Raise(RoundEvent::Ready);
    EXPECT_EQ(late, 0);
    cycle.Raise(RoundEvent::Ready);
    EXPECT_EQ(early, 2);
    EXPECT_EQ(late, 1);
}
