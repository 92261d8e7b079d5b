// From a crash to steering again, with AGAIN tapped as soon as it is drawn: the retry loop is
// most of what a player waits for, so its length is pinned in game frames (1/60 s each).

#include "CycleGame.hpp"

#include <iostream>

namespace {
constexpr uint64_t kRetryBudget = 90; // frames: 1.5 s

struct Retry {
    uint64_t visible = 0;  // crash to the first frame AGAIN is drawn
    uint64_t steering = 0; // crash to the first frame a turn control acts
    int dropped = 0;       // taps on a drawn AGAIN that did nothing
};

// A round that crashes against a wall after one turn, then AGAIN pressed (by finger or key)
// the frame after it is first drawn, and the next round steered as soon as it lets us.
Retry MeasureRetry(uint64_t seed, bool finger) {
    CycleGame g(seed);
    Retry r;
    EXPECT_TRUE(g.StartRound());
    EXPECT_TRUE(g.RunUntil([&] { return g.state() == GameState::Ending; }));
    const uint64_t crash = g.frame;
    EXPECT_TRUE(g.RunUntil([&] { return g.WidgetShown("replayButton"); }, 120));
    r.visible = g.frame - crash;
    EXPECT_NE(g.screen(), UIState::Ended) << "drawn while it still slides in";
    for (int i = 0; i < 60 && g.state() != GameState::Replaying; ++i) {
        if (finger)
            g.Tap(g.WidgetAt("replayButton"));
        else
            g.Press(Key::Return);
        r.dropped += g.state() != GameState::Replaying;
    }
    // Steering acts from the first frame a held turn control raises Playing.
    const int before = g.Events("Playing");
    for (int i = 0; i < 240 && g.Events("Playing") == before; ++i)
        g.Frame([](Input& in) { in.KeyEvent(Key::Left, true); });
    EXPECT_GT(g.Events("Playing"), before);
    r.steering = g.frame - crash;
    return r;
}
} // namespace

TEST(RetryTime, CrashToSteeringAgainFitsTheBudget) {
    for (uint64_t seed : {1, 2, 3}) {
        for (bool finger : {true, false}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (finger ? " finger" : " key"));
            Retry r = MeasureRetry(seed, finger);
            std::cout << "seed " << seed << (finger ? " tap" : " key") << ": crash -> AGAIN drawn "
                      << r.visible << " frames, -> steering " << r.steering << " frames ("
                      << double(r.steering) / 60.0 << " s), " << r.dropped << " taps dropped\n";
            EXPECT_EQ(r.dropped, 0) << "a tap on a sliding AGAIN is kept";
            EXPECT_LE(r.steering, kRetryBudget);
        }
    }
}

// A second press of the play control, or of AGAIN, while its screen leaves: the button sound
// again and nothing else; the score screen's other controls have stopped with the choice.
TEST(RetryTime, ASecondPressOfPlayOrAgainSoundsAgainAndChangesNothingElse) {
    for (bool finger : {true, false}) {
        SCOPED_TRACE(finger ? "finger" : "key");
        CycleGame g(4);
        auto press = [&](const char* widget) {
            if (finger)
                g.Tap(g.WidgetAt(widget));
            else
                g.Press(Key::Return);
        };
        ASSERT_TRUE(g.RunUntil(
            [&] { return g.state() == GameState::MainMenu && g.screen() == UIState::MainMenu; }));
        press("playButton");
        ASSERT_EQ(g.state(), GameState::Starting);
        ASSERT_TRUE(g.WidgetShown("playButton")) << "still leaving";
        press("playButton");
        EXPECT_EQ(g.Sounds("MainButton"), 2);
        EXPECT_EQ(g.state(), GameState::Starting);
        EXPECT_EQ(g.Events("Starting"), 1);
        ASSERT_TRUE(g.SwimOff());

        ASSERT_TRUE(g.RunUntil([&] { return g.state() == GameState::Ending; }));
        ASSERT_TRUE(g.RunUntil([&] { return g.WidgetShown("replayButton"); }, 120));
        press("replayButton");
        ASSERT_EQ(g.state(), GameState::Replaying);
        const Vec2 home = g.WidgetAt("exitButton");
        for (int i = 0; i < 3 && g.WidgetShown("replayButton"); ++i) {
            press("replayButton");
            g.Tap(home); // the choice is made: home does nothing now
            g.Press(Key::Escape);
        }
        EXPECT_GE(g.Sounds("MainButton"), 4) << "every AGAIN sounded";
        EXPECT_EQ(g.state(), GameState::Replaying);
        EXPECT_EQ(g.Events("Reseting"), 1);
        ASSERT_TRUE(g.SwimOff()) << "the replay went on as one";
        EXPECT_EQ(g.Events("MainMenu"), 1) << "never home";
        EXPECT_EQ(g.Events("Spawning"), 1);
    }
}
