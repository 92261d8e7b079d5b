// The mouth bites when its creature starts to eat: the jaw opens, snaps shut, the crumbs fly
// at the bite, and the jaw settles back; in game time, and only on the look that is shown.

#include "game/looks/Mouth.hpp"
#include "LookScene.hpp"
#include "engine/Log.hpp"
#include "engine/render/ParticleSystem.hpp"

#include <gtest/gtest.h>

namespace {
// Drives one mouth through its bite, frame by frame, and checks the jaw and the crumbs along the
// way. Build hangs the mouth and jaw under a sleeping look, sets the times and wakes the look
// last, so the mouth starts with its fields in place. The tests then raise the creature's eatEvent
// and count frames: 4 to open, 2 to shut and 4 to settle put the bite on frame 6 and the end on
// frame 10. The pointers in the rig belong to the scene, so the LookScene must outlive it.
struct MouthRig {
    Creature* creature;
    Node* look;
    Node* jaw;
    Mouth* mouth;
};

MouthRig Build(LookScene& s) {
    Node* body = nullptr;
    Creature& creature = s.Holder(body);
    Node& look = s.Asleep("look", body);
    Node& mouthNode = look.CreateChild("mouth");
    Node& jaw = mouthNode.CreateChild("jaw");
    // A resting height other than 1 lets the tests tell a return to the jaw's own shape from a
    // reset to unit scale.
    jaw.scale = {1, 0.5f, 1};
    auto& mouth = mouthNode.AddComponent<Mouth>();
    // Whole multiples of the step, so phases end exactly on frames; the frame counts in the tests
    // below depend on these three values.
    mouth.openTime = 4 * LookScene::kStep;
    mouth.biteTime = 2 * LookScene::kStep;
    mouth.settleTime = 4 * LookScene::kStep;
    LookScene::Wake(look);
    return {&creature, &look, &jaw, &mouth};
}

TEST(Mouth, FindsItsCreatureJawAndCrumbsAtCreation) {
    LookScene s;
    MouthRig rig = Build(s);
    EXPECT_EQ(rig.mouth->creature, rig.creature) << "the creature on an ancestor";
    EXPECT_EQ(rig.mouth->jaw, rig.jaw);
    EXPECT_EQ(rig.mouth->mouthTransform, &rig.mouth->node());
    ASSERT_NE(rig.mouth->crunchPS, nullptr) << "the Crunch template under the mouth";
    EXPECT_EQ(rig.mouth->crunchPS->node().parent(), rig.mouth->mouthTransform);
    EXPECT_EQ(rig.mouth->crunchPS->node().name, "Crunch");
}

TEST(Mouth, BitesOnTheCreaturesEatEventAndCrunchesAtTheBite) {
    LookScene s;
    MouthRig rig = Build(s);
    ParticleSystem& crunch = *rig.mouth->crunchPS;
    EXPECT_FALSE(crunch.isPlaying()) << "showing the look bites nothing";
    rig.creature->eatEvent.Raise();
    EXPECT_TRUE(rig.mouth->eating());
    s.Frames(4); // opening
    EXPECT_GT(rig.jaw->scale.y, 0.5f * 2) << "wide open";
    EXPECT_FALSE(crunch.isPlaying());
    s.Frames(2); // snapping shut: the bite
    EXPECT_TRUE(crunch.isPlaying());
    EXPECT_GT(crunch.aliveCount(), 0);
    // One frame more than the settle time: 4 + 2 + 5 = 11 frames, past the bite's 10.
    s.Frames(5); // settling
    EXPECT_FALSE(rig.mouth->eating());
    EXPECT_EQ(rig.jaw->scale, Vec3(1, 0.5f, 1)) << "back to its own shape";
    s.Frames(40);
    EXPECT_EQ(crunch.aliveCount(), 0) << "the crumbs are gone after their flight";
    EXPECT_TRUE(crunch.node().activeSelf()) << "and the crunch waits for the next bite";
}

TEST(Mouth, TheBiteWaitsWhileTheGameIsPaused) {
    LookScene s;
    MouthRig rig = Build(s);
    rig.creature->eatEvent.Raise();
    s.Frames(2);
    Vec3 open = rig.jaw->scale;
    s.Pause(true);
    // Far more than the 4 frames still needed to reach the bite, so a mouth that ignored the pause
    // would crunch here.
    s.Frames(30);
    EXPECT_EQ(rig.jaw->scale, open);
    EXPECT_FALSE(rig.mouth->crunchPS->isPlaying());
}

TEST(Mouth, EatingAgainStartsTheBiteOver) {
    LookScene s;
    MouthRig rig = Build(s);
    rig.creature->eatEvent.Raise();
    s.Frames(5);
    rig.creature->eatEvent.Raise();
    // Ten frames since the first event but only five since the second; the first bite was due on
    // frame 6, so silence here proves the restart.
    s.Frames(5);
    EXPECT_FALSE(rig.mouth->crunchPS->isPlaying()) << "the first bite never came";
    s.Frames(1);
    EXPECT_TRUE(rig.mouth->crunchPS->isPlaying());
}

TEST(Mouth, AHiddenLookNeitherBitesNorComplains) {
    LookScene s;
    MouthRig rig = Build(s);
    rig.creature->eatEvent.Raise();
    // Stops inside the 4 opening frames, while the jaw is away from its resting shape, so hiding
    // has something to undo.
    s.Frames(3);
    rig.look->SetActive(false);
    EXPECT_EQ(rig.jaw->scale, Vec3(1, 0.5f, 1)) << "a bite cut short leaves the jaw closed";
    LogCapture log;
    rig.creature->eatEvent.Raise();
    EXPECT_FALSE(rig.mouth->eating());
    EXPECT_TRUE(log.lines().empty());
    LookScene::Wake(*rig.look);
    s.Frames(20);
    EXPECT_FALSE(rig.mouth->crunchPS->isPlaying());
}
} // namespace
