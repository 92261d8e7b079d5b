// The round's states are named from the same list that makes them: every value has its own
// name, in order, and a value outside the list says so.

#include "game/round/GameState.hpp"
#include "game/round/UIState.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(RoundNames, EveryStateHasItsOwnNameInOrder) {
    const std::vector<std::string> game = {"Setup",  "MainMenu", "Starting",  "Playing",
                                           "Ending", "Ended",    "Replaying", "Exiting"};
    for (size_t i = 0; i < game.size(); ++i)
        EXPECT_EQ(GameStateName(GameState(i)), game[i]);
    EXPECT_STREQ(GameStateName(GameState(game.size())), "Unknown");
    EXPECT_STREQ(GameStateName(GameState(-1)), "Unknown");

    const std::vector<std::string> ui = {"MainMenu", "Starting",  "Playing", "Ending",
                                         "Ended",    "Replaying", "Exiting"};
    ASSERT_EQ(kUIStateCount, int(ui.size()));
    for (size_t i = 0; i < ui.size(); ++i)
        EXPECT_EQ(UIStateName(UIState(i)), ui[i]);
    EXPECT_STREQ(UIStateName(UIState(kUIStateCount)), "Unknown");
}
