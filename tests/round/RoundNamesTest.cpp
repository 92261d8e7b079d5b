// The round's states are named from the same list that makes them, for the trace and the
// interface file: every value has a name of its own, and a value outside the list says so.

#include "game/round/GameState.hpp"
#include "game/round/UIState.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {
// The names of values 0, 1, ... up to the first "Unknown"; fails on an empty or repeated one.
template <typename State, typename Name> int CountNamed(Name name) {
    std::set<std::string> seen;
    int count = 0;
    for (; count < 64 && std::string(name(State(count))) != "Unknown"; ++count) {
        const std::string n = name(State(count));
        EXPECT_FALSE(n.empty()) << count;
        EXPECT_TRUE(seen.insert(n).second) << n << " names two states";
    }
    return count;
}
} // namespace

TEST(RoundNames, EveryStateHasANameOfItsOwnAndOthersAreUnknown) {
    const int games = CountNamed<GameState>(GameStateName);
    EXPECT_GT(games, int(GameState::Playing)) << "the states up to Playing are named";
    EXPECT_STREQ(GameStateName(GameState(-1)), "Unknown");
    EXPECT_EQ(CountNamed<UIState>(UIStateName), kUIStateCount) << "every interface state, no more";
    EXPECT_STREQ(UIStateName(UIState(-1)), "Unknown");
    // The screens are named as the round's states they show.
    EXPECT_STREQ(UIStateName(UIState::Playing), GameStateName(GameState::Playing));
}
