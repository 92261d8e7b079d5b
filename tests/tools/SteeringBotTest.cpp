// The steering bot's reaction time: the same choices, held that much later.

#include "tools/SteeringBot.hpp"
#include "creatures/GameRig.hpp"
#include "engine/Log.hpp"
#include "game/cave/MapGenerator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(SteeringBot, AReactionTimeHoldsTheSameChoicesThatMuchLater) {
    Log::SetEnabled(false);
    GameRig rig(true, 5, [](GameControllers& controllers) {
        controllers.mapGenerator->useRandomSeed = false;
        controllers.mapGenerator->seed = "reaction";
    });
    Log::SetEnabled(true);
    ASSERT_TRUE(rig.ToReady());
    SteeringBot quick, slow;
    slow.reaction = 0.1f;     // six frames at the fixed step
    slow.anticipates = false; // the same view, so the same choices
    std::vector<int> now, late;
    for (int i = 0; i < 240; ++i) {
        int d = quick.Decide(*rig.controllers);
        now.push_back(d);
        late.push_back(slow.Decide(*rig.controllers)); // sees the same game, is not played
        rig.Turn(d);
        rig.Frame();
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(late[size_t(i)], 0) << "nothing held before the first choice is due";
    for (size_t i = 6; i < late.size(); ++i) ASSERT_EQ(late[i], now[i - 6]) << "frame " << i;
    EXPECT_NE(std::count(now.begin(), now.end(), 1) + std::count(now.begin(), now.end(), -1), 0);
}
