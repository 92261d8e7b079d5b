// A fair ramp, played by the steering bot: no enemy comes in the round's first seconds or in
// front of the player, and round lengths stay fair for a human-like reaction time while the
// game stays a challenge for instant reactions. BITCAVE_BOT_ROUNDS=N plays the round-length
// report over N seeds (the tuning report uses 200; without it only a never-turning creature
// plays), BITCAVE_BOT_FIRST_SEED where its seeds start (default 2000; shards of one report each
// print their rounds as "round,<bot>,<seed>,<seconds>,<end>" lines), BITCAVE_TUNING_SCENE a
// scene file to try instead of the shipped one.

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureGroup.hpp"
#include "game/creatures/Player.hpp"
#include "game/creatures/SpawnMaster.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/round/Round.hpp"
#include "tools/BotRounds.hpp"
#include "tools/SteeringBot.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {
// The report's seed count; 0 when only the quick checks run.
int ReportRounds() {
    const char* env = std::getenv("BITCAVE_BOT_ROUNDS");
    // Unset, negative or non-numeric text all end up as 0, since atoi gives 0 when there is no
    // leading number. The quick checks then run alone.
    return env ? std::max(0, std::atoi(env)) : 0;
}

// The scene is read once and shared. Both tests hand a pointer to the same loaded data to every
// round they play.
class FairRamp : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // An empty variable counts as unset, so clearing it in a shell brings the shipped scene
        // back.
        const char* tuning = std::getenv("BITCAVE_TUNING_SCENE");
        data_ = SceneData::LoadFile(tuning && *tuning ? tuning : DefaultSceneFile());
        ASSERT_TRUE(data_) << data_.error();
    }
    // Holds an error until SetUpTestSuite replaces it, so it must not be dereferenced before
    // loading has succeeded.
    static inline Result<SceneData> data_ = MakeError("not loaded");
};

// Plays three seeds for up to 20 s each and looks at the enemies after every frame. An enemy is
// measured in the frame it is first seen spawning, because the angle to the player means little
// once the player has flown on.
TEST_F(FairRamp, EnemiesComeLateAndNeverInFrontOfThePlayer) {
    Log::SetEnabled(false);
    int enemies = 0, withinReach = 0;
    // Larger than any time in a round, so the first enemy always replaces it in std::min.
    double firstEnemy = 1e9;
    for (uint64_t seed = 500; seed < 503; ++seed) {
        // Made anew for each seed. It keeps an enemy that stays in Spawning for several frames
        // from being counted again in each of them.
        std::set<const Creature*> seen;
        // Negative means that the round has not reached Playing yet.
        double playingSince = -1;
        BotRoundOptions options;
        options.sceneData = &*data_;
        options.maxSeconds = 20;
        options.afterFrame = [&](Engine&, GameControllers& controllers) {
            // Latches the clock in the first Playing frame only, so the grace time is measured
            // from one fixed moment.
            if (Round::Of(*controllers.scene).status().gameState == GameState::Playing &&
                playingSince < 0)
                playingSince = controllers.gameMaster->time().time;
            if (playingSince < 0) return;
            const SpawnMaster& spawner = *controllers.spawnMaster;
            for (const Creature* c : spawner.enemyCreatureGroup->spawned) {
                if (c->creatureStatus != Creature::CreatureStatus::Spawning) continue;
                if (!seen.insert(c).second) continue;
                ++enemies;
                double after = controllers.gameMaster->time().time - playingSince;
                firstEnemy = std::min(firstEnemy, after);
                // The small tolerance absorbs rounding in the difference of two clock readings.
                EXPECT_GE(after, spawner.enemyGraceTime - 1e-6) << "seed " << seed;
                const Node& player = controllers.player->node();
                Vec2 to = c->node().position.xy() - player.position.xy();
                float distance = to.Length();
                // Enemies farther away may come at any angle. A distance of zero has no direction
                // and would divide by zero below.
                if (distance <= spawner.enemyAheadReach && distance > 0) {
                    ++withinReach;
                    // The facing is the up vector turned by the player's rotation. For an unturned
                    // player and an enemy at offset (3, 4), the distance is 5 and the cosine 4 / 5
                    // = 0.8, about 37 degrees off. A larger angle has a smaller cosine, so being
                    // outside the cone means staying below the limit: with a 30 degree cone, 0.8
                    // is under 0.866 and passes.
                    float cosine = Dot(to, Rotate({0, 1}, player.rotation)) / distance;
                    EXPECT_LT(cosine, std::cos(spawner.enemyAheadAngle * kDeg2Rad) + 1e-3f)
                        << "seed " << seed << ": an enemy " << distance
                        << " units straight ahead";
                }
            }
        };
        SteeringBot bot;
        PlayBotRound(seed, bot, options);
    }
    Log::SetEnabled(true);
    // Without these two checks the test would also pass when no enemy came, or none close enough
    // to try the angle.
    EXPECT_GT(enemies, 0) << "enemies still come";
    EXPECT_GT(withinReach, 0) << "some come within the cone's reach, so the cone is tried";
    std::printf("%d enemies, the first %.2f s into a round\n", enemies, firstEnemy);
}

// Brace-initialized by position in the test below, so the order of the fields matters.
struct Tally {
    std::vector<double> seconds;
    int crashes = 0, eaten = 0, timeouts = 0;
    const char* name = "";
    bool print = false;
    void Add(const BotRound& r) {
        if (print)
            std::printf("round,%s,%llu,%.3f,%s\n", name, (unsigned long long)r.seed, r.seconds,
                        r.end == BotRound::End::Crash   ? "crash"
                        : r.end == BotRound::End::Eaten ? "eaten"
                                                        : "timeout");
        // The chained condition picks one of the three counters as an lvalue, so exactly one goes
        // up per round. The length is kept for time-outs too.
        seconds.push_back(r.seconds);
        (r.end == BotRound::End::Crash   ? crashes
         : r.end == BotRound::End::Eaten ? eaten
                                         : timeouts)++;
    }
    void Print(const char* name) const {
        std::printf("| %-28s | %s | %3d crashed, %3d eaten, %3d time-outs |\n", name,
                    Describe(Spread(seconds)).c_str(), crashes, eaten, timeouts);
    }
};

TEST_F(FairRamp, RoundLengthsForSlowFastAndNeverTurningPlayers) {
    Log::SetEnabled(false);
    BotRoundOptions options;
    options.sceneData = &*data_;
    options.maxSeconds = 240;
    const int report = ReportRounds();
    // The last field turns on the per-round lines, which are wanted only when a report is being
    // made.
    Tally slow{{}, 0, 0, 0, "slow", report > 0}, fast{{}, 0, 0, 0, "fast", report > 0},
        straight{{}, 0, 0, 0, "straight", report > 0};
    const int n = report > 0 ? report : 6;
    const char* first = std::getenv("BITCAVE_BOT_FIRST_SEED");
    // Seeds run upwards from here, so a shard of 50 rounds from 2000 plays 2000 to 2049 and the
    // next one should start at 2050.
    const uint64_t firstSeed = first && *first ? std::strtoull(first, nullptr, 10) : 2000;
    for (int i = 0; i < n; ++i) {
        uint64_t seed = firstSeed + uint64_t(i);
        // A new bot for each round, so nothing it remembers carries over to the next seed.
        SteeringBot still;
        still.turns = false;
        straight.Add(PlayBotRound(seed, still, options));
        if (!report) continue;
        SteeringBot human;
        human.reaction = 0.25f;
        slow.Add(PlayBotRound(seed, human, options));
        SteeringBot instant;
        fast.Add(PlayBotRound(seed, instant, options));
    }
    Log::SetEnabled(true);
    std::printf("round length in seconds over %d seeds\n", n);
    straight.Print("never turning");
    // Checks the maximum, so a single long straight flight among the seeds is enough to fail.
    EXPECT_LE(Spread(straight.seconds).max, 5.0) << "flying straight ends fast";
    if (!report) return;
    slow.Print("steering, 250 ms reaction");
    fast.Print("steering, instant");
    // Medians, so a few unlucky or very long rounds do not decide the result. The slow bot bounds
    // the difficulty from above and the instant one from below.
    EXPECT_GE(Spread(slow.seconds).median, 20.0);
    EXPECT_LT(Spread(fast.seconds).median, 120.0);
}
} // namespace
