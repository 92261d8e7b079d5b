/*
 * Drives SwipeMaster with mouse and finger touches on a hand-moved clock, so how long a touch
 * lasts does not depend on real time. The last test is separate: it feeds scene text to the
 * validator and checks that each error names the offending key.
 */
#include "game/creatures/SwipeMaster.hpp"
#include "engine/TestScene.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/SceneTables.hpp"

#include <gtest/gtest.h>

namespace {
// Shared by all rigs and never reset, which is harmless because only the time between press and
// release matters.
SwipeMaster::Clock::time_point fakeNow;
SwipeMaster::Clock::time_point FakeNow() {
    return fakeNow;
}

struct SwipeRig {
    TestScene t;
    SwipeMaster& swipe = t.scene->CreateNode("Swipe").AddComponent<SwipeMaster>();
    SwipeRig() { swipe.now = &FakeNow; }
    // A touch from x0 to x1 held for seconds, with the mouse or a finger.
    void Touch(float x0, float x1, double seconds, bool finger) {
        Input& in = t.engine.input();
        in.BeginFrame();
        if (finger)
            in.TouchEvent(3, TouchPhase::Began, {x0, 500});
        else
            in.MouseButtonEvent(0, true, {x0, 500});
        t.Frame();
        // The clock moves between the press frame and the release frame, so the touch lasts the
        // given seconds. Going from a floating-point duration to the clock's ticks needs the
        // explicit cast.
        fakeNow += std::chrono::duration_cast<SwipeMaster::Clock::duration>(
            std::chrono::duration<double>(seconds));
        in.BeginFrame();
        if (finger)
            in.TouchEvent(3, TouchPhase::Ended, {x1, 500});
        else
            in.MouseButtonEvent(0, false, {x1, 500});
        t.Frame();
    }
};
} // namespace

TEST(SwipeMaster, MeasuresShortTouchesAgainstTheTravelThreshold) {
    struct Case {
        float x0, x1;
        double seconds;
        bool counted, swiped;
    };
    for (bool finger : {false, true}) {
        // With limits of 120 and 0.4 s, 300 of travel in 0.2 s is a swipe either way. Travel of 50
        // is counted but too short, and 0.5 s is too long to be counted, however far it goes.
        for (Case c : {Case{100, 400, 0.2, true, true}, Case{400, 100, 0.2, true, true},
                       Case{100, 150, 0.2, true, false}, Case{100, 400, 0.5, false, false}}) {
            SwipeRig r;
            r.swipe.controlMode = SwipeMaster::ControlMode::Swipe;
            r.swipe.swipeThreshold = 120;
            r.swipe.timeThreshold = 0.4f;
            r.Touch(c.x0, c.x1, c.seconds, finger);
            EXPECT_EQ(r.swipe.lastTouchCounted, c.counted) << c.x0 << "->" << c.x1;
            EXPECT_EQ(r.swipe.lastTouchSwiped, c.swiped) << c.x0 << "->" << c.x1;
            EXPECT_EQ(r.swipe.fingerUp.x, c.x0) << "where it began";
            EXPECT_EQ(r.swipe.fingerDown.x, c.x1) << "where it ended";
        }
    }
}

TEST(SwipeMaster, RecordsNothingInButtonsMode) {
    SwipeRig r;
    // No touch here produces this value, so finding it unchanged shows that nothing was written.
    r.swipe.fingerDown = {-1, -1};
    r.Touch(100, 400, 0.1, false);
    EXPECT_EQ(r.swipe.fingerDown, (Vec2{-1, -1}));
    EXPECT_FALSE(r.swipe.lastTouchSwiped);
}

TEST(CreatureSceneData, BadValuesNameTheirKeyAndRule) {
    struct Case {
        const char* text;
        const char* key;
    };
    for (Case c :
         {Case{"[SpawnMaster]\npreyMask = [\"Rock\"]\n", "SpawnMaster.preyMask"},
          Case{"[SpawnMaster]\ncreatureGroups = [\"Bat\"]\n", "SpawnMaster.creatureGroups"},
          Case{"[SpawnMaster]\ncreatureGroups = []\n", "SpawnMaster.creatureGroups"},
          Case{"[SpawnMaster]\nbitCreatureGroup = { spawnRange = [4, 2] }\n", "spawnRange"},
          Case{"[CreatureMaster]\nplayerChangeSpeed = 0.0\n", "CreatureMaster.playerChangeSpeed"},
          Case{"[SwipeMaster]\ncontrolMode = \"Tilt\"\n", "SwipeMaster.controlMode"}}) {
        // Loading must succeed for every case, as the text is well formed. It is the validation
        // after it that rejects the values, such as a range of [4, 2] whose lower end is above its
        // upper.
        auto data = SceneData::LoadText(c.text, "bad.toml");
        ASSERT_TRUE(data) << data.error();
        auto checked = ValidateSceneFile(*data);
        ASSERT_FALSE(checked) << c.text;
        EXPECT_NE(checked.error().find(c.key), std::string::npos) << checked.error();
    }
}
