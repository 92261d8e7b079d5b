// Idling never pays: each idle player (one turn held, a single turn, turns by the clock) dies
// soon in every cave, and the steering bot with a player's reaction outlives them cave by cave.
// A few caves here; `bitcave --balance` prints the same over 200.

#include "engine/Log.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/SceneTables.hpp"
#include "tools/BotRounds.hpp"
#include "tools/BotRoundsIdle.hpp"
#include "tools/SteeringBot.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

TEST(IdlePlayers, DieSoonInEveryCaveAndTheSteeringBotOutlivesThem) {
    auto data = SceneData::LoadFile(DefaultSceneFile());
    ASSERT_TRUE(data) << data.error();
    Log::SetEnabled(false);
    struct Cave {
        int width, height; // pixels
        uint64_t seed;
    };
    const Cave caves[] = {{540, 960, 1}, {540, 960, 2}, {1080, 2400, 1}, {1080, 2400, 2}};
    std::vector<double> idleSeconds;
    for (const Cave& cave : caves) {
        BotRoundOptions options;
        options.sceneData = &*data;
        options.screenWidth = cave.width;
        options.screenHeight = cave.height;
        options.maxSeconds = 60;
        std::string where = std::to_string(cave.width) + "x" + std::to_string(cave.height) +
                            " seed " + std::to_string(cave.seed) + ": ";
        std::vector<BotRound> idle;
        for (const IdleInput& input : IdleInputs()) {
            BotRound r = PlayBotRound(cave.seed, IdlePilot(input), options);
            EXPECT_NE(r.end, BotRound::End::TimeOut)
                << where << input.name << " still alive at 60 s";
            idle.push_back(r);
            idleSeconds.push_back(r.seconds);
        }
        // The steering bot needs only to be seen outliving the longest of them.
        double longest = 0;
        for (const BotRound& r : idle)
            longest = std::max(longest, r.seconds);
        SteeringBot bot;
        bot.reaction = 0.25f;
        options.maxSeconds = longest + 1;
        BotRound steering = PlayBotRound(cave.seed, bot, options);
        for (size_t i = 0; i < idle.size(); ++i)
            EXPECT_GT(steering.seconds, idle[i].seconds)
                << where << "the steering bot died no later than " << IdleInputs()[i].name;
    }
    Log::SetEnabled(true);
    EXPECT_LE(Spread(idleSeconds).median, 20.0);
}
