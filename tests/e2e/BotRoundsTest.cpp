// Whole rounds played by the steering bot and by a bot that never turns, from fixed seeds.
// BITCAVE_BOT_ROUNDS sets how many (default 8); the tuning report uses 200.

#include "tools/BotRounds.hpp"
#include "engine/Log.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/SceneTables.hpp"
#include "tools/SteeringBot.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {
int RoundCount() {
    const char* env = std::getenv("BITCAVE_BOT_ROUNDS");
    // atoi gives 0 for text that is not a number, so an unset, empty, zero or negative setting
    // falls back to 8 rounds.
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 8;
}

struct Tally {
    std::vector<double> seconds, scores, firstBit;
    int crashes = 0, eaten = 0, timeouts = 0;
    void Add(const BotRound& r) {
        seconds.push_back(r.seconds);
        scores.push_back(double(r.score));
        // A negative time is left out of the sample, so firstBit can hold fewer entries than
        // seconds and its spread covers just the rounds with a recorded time.
        if (r.firstBitSeconds >= 0) firstBit.push_back(r.firstBitSeconds);
        (r.end == BotRound::End::Crash   ? crashes
         : r.end == BotRound::End::Eaten ? eaten
                                         : timeouts)++;
    }
    void Print(const char* name) const {
        std::printf("%s over %zu rounds\n  round length s: %s\n  score:          %s\n"
                    "  first Bit s:    %s\n  ends: %d crashes, %d eaten, %d time-outs\n",
                    name, seconds.size(), Describe(Spread(seconds)).c_str(),
                    Describe(Spread(scores)).c_str(), Describe(Spread(firstBit), 2).c_str(),
                    crashes, eaten, timeouts);
    }
};
} // namespace

TEST(BotRounds, SteeringOutlivesAndOutscoresNeverTurning) {
    Log::SetEnabled(false);
    auto data = SceneData::LoadFile(DefaultSceneFile());
    ASSERT_TRUE(data) << data.error();
    BotRoundOptions options;
    // The options keep a pointer into data, which therefore has to stay alive until the last round
    // is played.
    options.sceneData = &*data;
    Tally steering, straight;
    const int n = RoundCount();
    for (int i = 0; i < n; ++i) {
        SteeringBot bot;
        // Both bots play the same seed, 1000 + i, so a pair of rounds differs in the steering and
        // not in the seed. A new bot per round carries no state over from the one before.
        steering.Add(PlayBotRound(1000 + uint64_t(i), bot, options));
        SteeringBot still;
        still.turns = false;
        straight.Add(PlayBotRound(1000 + uint64_t(i), still, options));
    }
    Log::SetEnabled(true);
    steering.Print("steering bot");
    straight.Print("never-turning bot");
    // Medians keep one lucky or unlucky round from deciding the result. If the straight rounds
    // have a median of 3 s, the steering rounds need more than 6 s.
    EXPECT_GT(Spread(steering.seconds).median, 2 * Spread(straight.seconds).median);
    EXPECT_GT(Spread(steering.scores).median, Spread(straight.scores).median);
    // The maximum is tested here, so a single round with a late first Bit is enough to fail.
    EXPECT_LT(Spread(steering.firstBit).max, 2.0)
        << "Bits appear within two seconds of the first turn";
}
