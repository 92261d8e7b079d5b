// Whole rounds of the shipped game, headless, from the main menu to the score screen: the
// steering bot eats Bits and Energy, then the round ends by a crash or by an enemy.

#include "creatures/GameRig.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Trace.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/data/DataMaster.hpp"
#include "game/round/Round.hpp"
#include "tools/SteeringBot.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Status = Creature::CreatureStatus;

// A game rig steered by the bot that records what each Bit paid, how the creature died and which
// round events were traced.
struct BotRound : GameRig {
    SteeringBot bot;
    std::vector<std::string> events;
    std::vector<int> scoreSteps, multipliers; // per Bit: points added, multiplier then
    int crashes = 0, eaten = 0;

    explicit BotRound(uint64_t seed)
        : GameRig(true, seed, [seed](GameControllers& controllers) {
              // Fixes the cave by name, such as e2e-22 for seed 22, so the bot meets the same
              // walls in every run.
              controllers.mapGenerator->useRandomSeed = false;
              controllers.mapGenerator->seed = "e2e-" + std::to_string(seed);
          }) {
        Trace::CaptureStart();
        Creature& c = creature();
        // After the player's own handlers, so the ledger has already counted.
        int64_t lastScore = 0;
        // The lambda keeps its own copy of the last score and stores differences: totals of 1, 3
        // and 6 give steps of 1, 2 and 3.
        c.ateBit += [this, lastScore]() mutable {
            int64_t now = controllers->dataMaster->roundScore;
            scoreSteps.push_back(int(now - lastScore));
            multipliers.push_back(player().multiplier);
            lastScore = now;
        };
        // A replay passes through Spawning, so its steps are not mixed with those of the round
        // before.
        round->On(RoundEvent::Spawning, RoundPhase::Record, "test",
                  [this] { scoreSteps.clear(), multipliers.clear(); });
        c.crashEvent += [this] { ++crashes; };
        c.eatenEvent += [this] { ++eaten; };
    }
    // Runs before the base class is destroyed, so the capture ends before the game is torn down.
    ~BotRound() { Trace::CaptureStop(); }

    // Appends to the events already gathered, so calls at several points build one history in
    // order.
    void Collect() {
        for (auto& line : Trace::CaptureTake()) {
            auto at = line.find("\"event\":\"");
            if (at == std::string::npos) continue;
            // Skips the nine characters of the key and the opening quote. For {"event":"Ready"}
            // the key is found at 1, the name starts at 10 and ends before the next quote, giving
            // Ready.
            at += 9;
            events.push_back(line.substr(at, line.find('"', at) - at));
        }
    }
    // Lets the bot steer for up to maxSeconds or until done.
    template <typename F> bool Play(F done, double maxSeconds) {
        // The bot decides once per frame at 60 frames a second, so a limit of 2 s allows 120
        // decisions. The condition is tested before each one.
        for (int i = 0; i < int(maxSeconds * 60); ++i) {
            if (done()) return true;
            Turn(bot.Decide(*controllers));
            Frame();
        }
        return done();
    }
    bool Dead() { return creature().creatureStatus == Status::Dead; }
    bool AllPooled() {
        SpawnMaster& s = spawner();
        for (CreatureGroup* g : {s.enemyCreatureGroup, s.bitCreatureGroup, s.energyCreatureGroup})
            if (!g->spawned.empty() || int(g->despawned.size()) != g->spawnRange.y) return false;
        return creatures().aliveCreatures().empty();
    }
};
} // namespace

// Follows one round through its states in order. The early checks run before the bot has steered
// at all, so they show what the game does without a turn.
TEST(WholeRound, FromTheMainMenuThroughBitsAndEnergyToACrash) {
    BotRound r(22);
    ASSERT_TRUE(r.RunUntil([&] {
        return r.round->status().gameState == GameState::MainMenu &&
               r.controllers->uiMaster->uiState == UIState::MainMenu;
    }));
    r.Frames(30);
    EXPECT_EQ(r.creature().creatureStatus, Status::Alive) << "shown in the main menu";
    EXPECT_EQ(r.playerPos(), r.player().spawnPos) << "and stays put";
    r.gm->StartingCall();
    ASSERT_TRUE(r.RunUntil([&] { return r.round->status().gameState == GameState::Playing; }));
    r.Frames(30);
    EXPECT_EQ(r.player().playerState, Player::PlayerState::Idle) << "waits for the first turn";
    EXPECT_TRUE(r.creatures().aliveCreatures().empty()) << "nothing spawns before it";

    // The bot's first decision is the first turn.
    ASSERT_TRUE(r.Play([&] { return r.player().playerState == Player::PlayerState::Moving; }, 1));
    ASSERT_TRUE(r.Play([&] { return !r.spawner().bitCreatureGroup->spawned.empty(); }, 2))
        << "Bits appear within two seconds of the first turn";

    // Waits for a multiplier of at least 3 as well as six Bits, so the steps compared below are
    // not all 1.
    ASSERT_TRUE(
        r.Play([&] { return r.player().bitsEarned >= 6 && r.player().multiplier >= 3; }, 90));
    ASSERT_FALSE(r.Dead());
    // One recorded step for each Bit earned, so the comparison that follows leaves none out.
    ASSERT_EQ(r.scoreSteps.size(), size_t(r.player().bitsEarned));
    EXPECT_EQ(r.scoreSteps, r.multipliers) << "every Bit pays the multiplier of its moment";
    // Only whole units of energy count: an energy of 2.7 gives a multiplier of 3.
    EXPECT_EQ(r.player().multiplier, 1 + int(r.creature().energy));

    // Hands off: straight on into the rock.
    r.bot.turns = false;
    ASSERT_TRUE(r.Play([&] { return r.Dead(); }, 30));
    EXPECT_EQ(r.crashes, 1);
    EXPECT_EQ(r.eaten, 0);
    // One more frame lets the round react to the death before the trace is read.
    r.Frame();
    r.Collect();
    // The complete list from the start, so an extra, missing or repeated event fails as well as a
    // wrong order.
    EXPECT_EQ(r.events, (std::vector<std::string>{"Reset", "MainMenu", "Starting", "Ready",
                                                  "Playing", "Ending"}));
    EXPECT_EQ(r.round->status().gameState, GameState::Ending);
    ASSERT_TRUE(r.RunUntil([&] { return r.AllPooled(); }, 120)) << "the cave is cleared";
    ASSERT_TRUE(r.RunUntil([&] { return r.round->status().gameState == GameState::Ended; }, 60));
}

TEST(WholeRound, AnEnemyEndsTheRoundAndAReplayStartsAFreshOne) {
    BotRound r(22);
    // A negative weight turns the bot's avoidance into attraction.
    r.bot.enemyWeight = -30; // seeks the enemies out
    ASSERT_TRUE(r.ToReady());
    ASSERT_TRUE(r.Play([&] { return r.Dead(); }, 120));
    // The two counters tell the ways to die apart, so a crash on the way to an enemy would fail
    // here.
    EXPECT_EQ(r.eaten, 1);
    EXPECT_EQ(r.crashes, 0);
    ASSERT_TRUE(r.RunUntil([&] { return r.round->status().gameState == GameState::Ended; }, 120));
    ASSERT_TRUE(r.RunUntil([&] { return r.AllPooled(); }, 120));
    r.Collect();
    EXPECT_EQ(r.events.back(), "Ended");

    r.gm->ReplayingCall();
    ASSERT_TRUE(r.RunUntil([&] { return r.round->status().gameState == GameState::Playing; }, 600));
    r.Collect();
    // The replay goes through Reseting and Spawning, with no MainMenu or Starting. The state is
    // already Playing, but no Playing event has been traced at this point, before the first turn.
    EXPECT_EQ(std::vector<std::string>(r.events.end() - 4, r.events.end()),
              (std::vector<std::string>{"Reseting", "Reset", "Spawning", "Ready"}));
    // What the first round left behind must be gone before the second one is steered.
    EXPECT_EQ(r.creature().creatureStatus, Status::Alive);
    EXPECT_EQ(r.player().multiplier, 1);
    EXPECT_EQ(r.player().bitsEarned, 0);
    EXPECT_EQ(r.controllers->dataMaster->roundScore, 0);
    EXPECT_EQ(r.playerPos(), r.player().spawnPos);
    // Back to avoiding enemies, so the bot lives long enough to eat a Bit.
    r.bot.enemyWeight = 30;
    ASSERT_TRUE(r.Play([&] { return r.player().bitsEarned >= 1; }, 30)) << "a second round plays";
}
