/*
 * Checks the rules of Creature: who may eat whom, how a contact turns into a meal, how death and
 * crashes end one, and how growth and energy become size and speed. The eat table and the
 * smoothing check use bare objects and plain numbers, while the other tests build creatures
 * through CreatureRig, tune the creature master, run frames and then read statuses, fields and
 * event counts. Live gives a creature that can eat at once; Make followed by Spawn leaves one
 * still Spawning. Event counters are attached before the step that should fire them, as they see
 * nothing earlier.
 */
#include "CreatureRig.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/physics/Collider2D.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
using Type = Creature::CreatureType;
using Status = Creature::CreatureStatus;

// The handler holds its own copy of the shared pointer, so the count stays valid for as long as
// either the event or the test keeps it. Only calls made after this one are counted.
std::shared_ptr<int> Counter(Event& e) {
    auto n = std::make_shared<int>(0);
    e += [n] { ++*n; };
    return n;
}

// The defaults describe a living creature with no growth or energy, so a row such as {Type::Bit}
// names just what matters to its case.
struct Side {
    Type type;
    int growth = 0;
    float energy = 0;
    Status status = Status::Alive;
};
} // namespace

TEST(CreatureEatRule, OneTableOfTypesGrowthEnergyAndStatus) {
    struct Case {
        Side eater, prey;
        bool eats;
    };
    const Case cases[] = {
        // The player eats pickups, never enemies.
        {{Type::Player}, {Type::Bit}, true},
        {{Type::Player}, {Type::Energy}, true},
        {{Type::Player}, {Type::Enemy}, false},
        {{Type::Player, 0, 0}, {Type::Enemy, 0, 0}, false},
        {{Type::Player}, {Type::Player}, true},
        // An enemy eats the player and pickups whatever their growth.
        {{Type::Enemy}, {Type::Player}, true},
        {{Type::Enemy, 0}, {Type::Player, 5}, true},
        {{Type::Enemy}, {Type::Bit}, true},
        {{Type::Enemy}, {Type::Energy}, true},
        // Against an enemy: more growth wins; equal growth, at least as much energy wins.
        {{Type::Enemy, 3}, {Type::Enemy, 2}, true},
        {{Type::Enemy, 2}, {Type::Enemy, 3}, false},
        {{Type::Enemy, 2, 0}, {Type::Enemy, 3, 9}, false},
        {{Type::Enemy, 3, 0}, {Type::Enemy, 2, 9}, true},
        {{Type::Enemy, 1, 1}, {Type::Enemy, 1, 1}, true},
        {{Type::Enemy, 1, 2}, {Type::Enemy, 1, 1}, true},
        {{Type::Enemy, 1, 1}, {Type::Enemy, 1, 2}, false},
        // Pickups eat nothing.
        {{Type::Bit}, {Type::Bit}, false},
        {{Type::Bit}, {Type::Player}, false},
        {{Type::Energy}, {Type::Enemy}, false},
        // Both must be alive.
        {{Type::Player, 0, 0, Status::Spawning}, {Type::Bit}, false},
        {{Type::Player}, {Type::Bit, 0, 0, Status::Spawning}, false},
        {{Type::Enemy}, {Type::Player, 0, 0, Status::Absorbed}, false},
        {{Type::Enemy, 0, 0, Status::Absorbed}, {Type::Player}, false},
        {{Type::Enemy}, {Type::Bit, 0, 0, Status::Despawning}, false},
        {{Type::Enemy, 0, 0, Status::Dead}, {Type::Bit}, false},
        {{Type::Player}, {Type::Energy, 0, 0, Status::Dead}, false},
    };
    // These creatures have no node and no Setup; the four fields copied from the row are all that
    // is prepared for CanEat. The message prints the whole row, since every case fails on the same
    // line.
    for (const Case& c : cases) {
        Creature eater, prey;
        eater.creatureType = c.eater.type;
        eater.growth = c.eater.growth;
        eater.energy = c.eater.energy;
        eater.creatureStatus = c.eater.status;
        prey.creatureType = c.prey.type;
        prey.growth = c.prey.growth;
        prey.energy = c.prey.energy;
        prey.creatureStatus = c.prey.status;
        EXPECT_EQ(eater.CanEat(prey), c.eats)
            << int(c.eater.type) << " g" << c.eater.growth << " e" << c.eater.energy << " s"
            << int(c.eater.status) << " vs " << int(c.prey.type) << " g" << c.prey.growth << " e"
            << c.prey.energy << " s" << int(c.prey.status);
    }
}

// gtest builds a new fixture for each test, so a change to cm's tuning or a creature left in the
// scene never reaches the next test.
class CreatureContact : public ::testing::Test, public CreatureRig {};

// With growth and energy equal, the eat rule lets either enemy eat the other, so the order of the
// handlers decides. The two are 0.2 apart with radii of 0.3 and touch in the first frame; the
// absorb time keeps the loser in Absorbed long enough to be seen.
TEST_F(CreatureContact, OfTwoEqualEnemiesTheFirstHandlerEatsAndTheOtherIsAbsorbed) {
    cm->absorbTime = 0.5f;
    Creature& first = Live("first", Type::Enemy, {0, 0});
    Creature& second = Live("second", Type::Enemy, {0.2f, 0});
    auto firstEats = Counter(first.eatEvent), secondEats = Counter(second.eatEvent);
    Frame();
    EXPECT_EQ(*firstEats, 1);
    EXPECT_EQ(*secondEats, 0) << "its handler found itself absorbed";
    EXPECT_EQ(first.creatureStatus, Status::Alive);
    EXPECT_EQ(second.creatureStatus, Status::Absorbed);
}

TEST_F(CreatureContact, WithNoAbsorbTimeTheMealCompletesInsideTheContact) {
    cm->absorbTime = 0;
    Creature& player = Live("player", Type::Player, {0, 0});
    Creature& bit = Live("bit", Type::Bit, {0.1f, 0});
    auto ateBit = Counter(player.ateBit), eaten = Counter(bit.eatenEvent);
    // Runs right after the creature's own contact handler, in the same delivery.
    int ateInsideContact = -1;
    // Both start values differ from the expected ones (-1 against 1, Alive against Dead), so the
    // checks also fail if the contact callback never runs.
    Status bitInsideContact = Status::Alive;
    player.node().GetComponent<Collider2D>()->contactBegan += [&](Collider2D&) {
        ateInsideContact = *ateBit;
        bitInsideContact = bit.creatureStatus;
    };
    Frame();
    EXPECT_EQ(ateInsideContact, 1);
    EXPECT_EQ(bitInsideContact, Status::Dead);
    EXPECT_EQ(*eaten, 1);
    EXPECT_FALSE(bit.node().activeSelf());

    // Called directly, it is over when GetEaten returns.
    Creature& other = Live("other", Type::Bit, {2, 2});
    // This bit stands at (2, 2), out of the player's reach, so the count can go from 1 to 2 only
    // through this direct call.
    other.GetEaten(player);
    EXPECT_EQ(*ateBit, 2);
    EXPECT_EQ(other.creatureStatus, Status::Dead);
    // An inactive prey is left alone.
    other.GetEaten(player);
    EXPECT_EQ(*ateBit, 2);
}

TEST_F(CreatureContact, AnEaterThatCrashesMidMealCreditsNobodyAndWarns) {
    cm->absorbTime = 0.5f;
    ChainCollider2D& cave = Cave(3);
    Creature& player = Live("player", Type::Player, {0, 0});
    Creature& bit = Live("bit", Type::Bit, {0.1f, 0});
    auto ateBit = Counter(player.ateBit);
    Frame();
    ASSERT_EQ(bit.creatureStatus, Status::Absorbed);
    LogCapture log;
    // Cave(3) has its right wall at x = 3, so this puts the player on the edge while the bit is
    // still being absorbed.
    player.node().position = {3, 0, 0}; // onto the rock
    Frame();
    EXPECT_EQ(player.creatureStatus, Status::Dead);
    EXPECT_EQ(bit.creatureStatus, Status::Dead);
    EXPECT_TRUE(log.Contains("Eater has been killed while eating: bit"));
    // Twice the absorb time of 30 frames passes, so credit given late by a meal still running
    // would show up here.
    Frames(60);
    EXPECT_EQ(*ateBit, 0);
    (void)cave;
}

TEST_F(CreatureContact, AbsorptionDrawsThePreyIntoTheEatersBodyAndCreditsIt) {
    cm->absorbTime = 0.5f; // 30 frames
    Creature& player = Live("player", Type::Player, {0, 0});
    Creature& energy = Live("energy", Type::Energy, {0.4f, 0});
    auto ateEnergy = Counter(player.ateEnergy), energized = Counter(player.energizedEvent);
    std::vector<float> order;
    player.ateEnergy += [&] { order.push_back(player.energy); };
    // The -1 marks the energized event in the same list as the energy readings, which are not
    // negative here, so one comparison checks both the order and the value.
    player.energizedEvent += [&] { order.push_back(-1); };
    Frame();
    ASSERT_EQ(energy.creatureStatus, Status::Absorbed);
    // About half of the 30 frames have gone: x has come from 0.4 to about 0.2 and the scale from 1
    // to about 0.5. One frame moves them by about 0.013 and 0.033, so the tolerances allow for
    // roughly one frame either way.
    Frames(14);
    EXPECT_NEAR(energy.node().position.x, 0.2f, 0.02f);
    EXPECT_NEAR(energy.node().scale.x, 0.5f, 0.04f);
    Frames(20);
    EXPECT_EQ(*ateEnergy, 1);
    EXPECT_EQ(*energized, 1);
    EXPECT_EQ(order, (std::vector<float>{1.0f, -1}))
        << "energy rises before ateEnergy, then energized";
    EXPECT_EQ(energy.creatureStatus, Status::Dead);
}

TEST_F(CreatureContact, TheCaveExplodesACreatureInAnyStatusAndOnlyAliveOnesEat) {
    Cave(2);
    Creature& spawning = Make("spawning", Type::Player);
    spawning.Spawn({2, 0}); // on the wall, still digitizing
    auto crashed = Counter(spawning.crashEvent);
    Creature& enemy = Live("enemy", Type::Enemy, {0, 0});
    Creature& newcomer = Make("newcomer", Type::Bit);
    // It overlaps the enemy but is still Spawning, so the eat rule refuses the pair in both
    // directions.
    newcomer.Spawn({0.1f, 0});
    auto enemyEats = Counter(enemy.eatEvent);
    Frame();
    EXPECT_EQ(*crashed, 1);
    EXPECT_EQ(spawning.creatureStatus, Status::Dead);
    EXPECT_EQ(*enemyEats, 0) << "a spawning Bit is neither eaten nor eats";
}

TEST_F(CreatureContact, DeathWaitsForTheTransitionUnlessInstant) {
    Creature& a = Live("a", Type::Enemy, {0, 0});
    Creature& b = Live("b", Type::Enemy, {5, 0});
    auto dead = Counter(a.deadEvent);
    // No frame runs between this call and the checks: an instant death has set the status and
    // fired deadEvent by the time it returns.
    a.Death(true);
    EXPECT_EQ(a.creatureStatus, Status::Dead);
    EXPECT_EQ(*dead, 1);
    b.Death(false);
    Frame();
    EXPECT_EQ(b.creatureStatus, Status::Despawning);
    Frames(30); // the vanishing transition
    EXPECT_EQ(b.creatureStatus, Status::Dead);
    EXPECT_FALSE(b.node().activeSelf());
}

class CreatureGrowth : public ::testing::Test, public CreatureRig {};

TEST_F(CreatureGrowth, GainGrowthStaysWithinZeroAndTheCap) {
    struct Case {
        int start, gain, cap, expected;
    };
    // The cases cover a plain gain, a gain cut at the cap (4 + 3 gives 5), a loss stopped at zero
    // (2 - 5 gives 0), the largest int as a gain, and a cap below the current growth, which pulls
    // 3 down to 0. No frame runs, so the creatures piled up at the origin never meet.
    for (Case c : {Case{0, 1, 5, 1}, Case{4, 3, 5, 5}, Case{5, 1, 5, 5}, Case{2, -5, 5, 0},
                   Case{0, 2147483647, 5, 5}, Case{3, 0, 0, 0}}) {
        Creature& cr = Live("c", Type::Enemy, {0, 0});
        cm->growthCap = c.cap;
        cr.growth = c.start;
        cr.GainGrowth(c.gain);
        EXPECT_EQ(cr.growth, c.expected) << c.start << "+" << c.gain << " cap " << c.cap;
    }
}

TEST_F(CreatureGrowth, ScaleFollowsGrowthOnlyWhileAliveAndOnlyForMovers) {
    cm->growthSize = 0.25f;
    cm->growthCap = 3;
    Creature& mover = Live("mover", Type::Enemy, {0, 0});
    Creature& still = Live("still", Type::Bit, {3, 0});
    // The gain of 5 is cut to the cap of 3, which gives a scale of 1 + 3 * 0.25 = 1.75. The Bit
    // gets the same gain and keeps scale 1.
    mover.GainGrowth(5);
    still.GainGrowth(5);
    Frame();
    EXPECT_FLOAT_EQ(mover.node().scale.x, 1.75f);
    EXPECT_FLOAT_EQ(still.node().scale.x, 1.0f);
    // The status is set by hand rather than through Death, so no transition is started that would
    // change the scale of 0.5 itself.
    mover.creatureStatus = Status::Despawning;
    mover.node().scale = {0.5f, 0.5f, 0.5f};
    Frame();
    EXPECT_FLOAT_EQ(mover.node().scale.x, 0.5f) << "the transitions own the scale";
}

TEST(CreatureSmoothing, EasesToTheTargetAtAnyFrameRateWithoutOvershoot) {
    // From rest toward 2 with a smooth time of 0.5 s: every frame nearer, never past it, most
    // of the way after one second and there after two, alike at 30, 60 and 144 frames a second.
    std::vector<float> afterOneSecond;
    for (int fps : {30, 60, 144}) {
        float x = 0, v = 0;
        for (int frame = 1; frame <= 2 * fps; ++frame) {
            const float last = x;
            // SmoothDamp keeps its speed in v between calls, so v has to live across the frames
            // and start from 0 for each frame rate.
            x = Creature::SmoothDamp(x, 2, v, 0.5f, 1.0f / float(fps));
            EXPECT_GT(x, last) << fps << " fps, frame " << frame;
            EXPECT_LE(x, 2.0f) << fps << " fps, frame " << frame;
            if (frame == fps) afterOneSecond.push_back(x);
        }
        EXPECT_NEAR(x, 2.0f, 0.01f) << fps << " fps";
    }
    EXPECT_GT(afterOneSecond[0], 1.7f);
    EXPECT_LT(afterOneSecond[0], 1.95f);
    EXPECT_NEAR(afterOneSecond[0], afterOneSecond[1], 0.02f);
    EXPECT_NEAR(afterOneSecond[1], afterOneSecond[2], 0.02f);
    // A paused frame changes nothing.
    float v = 0.3f;
    const float out = Creature::SmoothDamp(0, 2, v, 0.5f, 0.1f);
    // A copy goes into the paused call, so that the speed it leaves behind can be compared with
    // the one before.
    float v2 = v;
    EXPECT_FLOAT_EQ(Creature::SmoothDamp(out, 2, v2, 0.5f, 0), out);
    EXPECT_FLOAT_EQ(v2, v);
    // A zero time is taken as 0.0001 s: the target is all but reached in one frame.
    float v3 = 0;
    EXPECT_NEAR(Creature::SmoothDamp(0, 2, v3, 0, 1.0f / 60), 2.0f, 1e-3f);
}

TEST_F(CreatureGrowth, SpeedBonusesApproachEnergyTimesBoostWithoutOvershoot) {
    cm->energyTime = 0.5f;
    cm->energizedMoveSpeedBoost = 0.5f;
    cm->energizedTurnSpeedBoost = 20;
    Creature& c = Live("c", Type::Enemy, {0, 0});
    Creature& still = Live("still", Type::Energy, {3, 0});
    c.GainEnergy(1);
    // Energy is now 2, so the bonuses head for 2 * 0.5 = 1 in move speed and 2 * 20 = 40 in turn
    // speed, the limits checked below.
    c.energy += 1.0f; // two Energy eaten
    still.energy = 2;
    float last = 0;
    // 240 frames are 4 seconds, or eight smoothing times, enough for the tight tolerances after
    // the loop.
    for (int i = 0; i < 240; ++i) {
        Frame();
        EXPECT_GE(c.energyMoveSpeedOutput, last);
        EXPECT_LE(c.energyMoveSpeedOutput, 1.0f);
        EXPECT_LE(c.energyTurnSpeedOutput, 40.0f);
        last = c.energyMoveSpeedOutput;
        if (i == 30) {
            EXPECT_GT(last, 0.5f) << "most of the way within one smoothing time";
        }
    }
    EXPECT_NEAR(c.energyMoveSpeedOutput, 1.0f, 1e-4f);
    EXPECT_NEAR(c.energyTurnSpeedOutput, 40.0f, 1e-3f);
    EXPECT_EQ(still.energyMoveSpeedOutput, 0.0f) << "pickups never gain speed";
    // A new life starts without bonuses, at once, and says so to its look.
    int denergized = 0;
    // Attached only now, so the count covers the death and respawn (one event) and then the return
    // of energy from 2 to 0 (the second).
    c.denergizedEvent += [&] { ++denergized; };
    c.Death(true);
    c.Spawn({0, 0});
    EXPECT_EQ(denergized, 1);
    c.GainEnergy(2);
    c.GainEnergy(-2);
    EXPECT_EQ(denergized, 2) << "energy back at 0";
    EXPECT_EQ(c.energy, 0.0f);
    // No frame has run since the respawn, so these zeros show that the bonuses are dropped
    // outright and not eased down.
    EXPECT_EQ(c.energyMoveSpeedOutput, 0.0f);
    EXPECT_EQ(c.energyTurnSpeedOutput, 0.0f);
    EXPECT_EQ(c.growth, 0);
}
