/*
 * Drives animators described in scene data with triggers and whole frames, then compares opacity,
 * activity, scale and the logged calls with what the elapsed time should give. Each test builds
 * its own Screens fixture, whose canvas has one animator for the menu and hud and another on the
 * score. Frames last 1/60 s, so 15 frames are 0.25 s and 30 are 0.5 s, the times used in the data.
 */
#include "UiFixture.hpp"

#include "engine/ui/Animator.hpp"

#include <gtest/gtest.h>

namespace {
using Calls = std::vector<std::string>;

// Screens leaves out gameTime and so runs on real time, while Pop sets it. Back has no from and
// can be taken without naming the state it leaves; Start is tied to Menu. The score lies under the
// hud, which starts inactive.
constexpr const char* kScreens = R"toml(
[Test]
animators = ["Screens"]
[Test.widgets.menu]
[Test.widgets.hud]
active = false
[Test.widgets.score]
parent = "hud"
animator = "Pop"

[Test.animations.Screens.states.Menu]
pose = [{ target = "menu", opacity = 1, active = true }, { target = "hud", opacity = 0, active = false }]
events = [{ time = 0.5, call = "Log(menuUp)" }]
[Test.animations.Screens.states.Play]
pose = [{ target = "menu", opacity = 0, active = false }, { target = "hud", opacity = 1, active = true }]
events = [{ time = 0.0, call = "Log(playing)" }, { time = 0.5, call = "Log(playUp)" }]
[[Test.animations.Screens.transitions]]
from = "Menu"
trigger = "Start"
to = "Play"
duration = 0.5
ease = "Linear"
events = [{ time = 0.25, call = "Log(halfway)" }]
[[Test.animations.Screens.transitions]]
trigger = "Back"
to = "Menu"
duration = 0.5
ease = "Linear"

[Test.animations.Pop]
gameTime = true
[Test.animations.Pop.states.Idle]
[Test.animations.Pop.states.Bump]
clip = [{ property = "scale", times = [0, 0.25, 0.5], values = [1, 2, 1], ease = "Linear" }]
speedParameter = "Speed"
next = "Idle"
events = [{ time = 0.5, call = "Log(bumped)" }]
[[Test.animations.Pop.transitions]]
trigger = "Score"
to = "Bump"
duration = 0
)toml";

// The Screens animator sits on the node above the top-level widgets, reached as the parent of menu
// and picked by name.
struct Screens : UiFixture {
    Animator* screens = nullptr;
    RectTransform *menu = nullptr, *hud = nullptr;
    Screens() {
        Build(kScreens);
        screens = Animator::On(*canvas->Find("menu")->parent(), "Screens");
        menu = canvas->Get<RectTransform>("menu");
        hud = canvas->Get<RectTransform>("hud");
    }
};
} // namespace

TEST(Animator, ATriggerTweensThePoseOverTheTransitionAndCallsBackOnTime) {
    Screens f;
    // 40 frames are 0.67 s, past the 0.5 s at which menuUp falls due.
    f.Frames(40);
    EXPECT_EQ(f.calls, (Calls{"menuUp"})) << "the first state's calls run from the first frame";
    f.calls.clear();
    f.screens->SetTrigger("Start");
    EXPECT_EQ(f.calls, (Calls{"playing"})) << "calls at time 0 run inside the trigger";
    EXPECT_TRUE(f.hud->node().activeSelf()) << "switched on at the start";
    f.Frames(15); // 0.25 s
    EXPECT_NEAR(f.hud->alpha, 0.5f, 0.02f);
    EXPECT_NEAR(f.menu->alpha, 0.5f, 0.02f);
    EXPECT_TRUE(f.menu->node().activeSelf()) << "switched off only once faded";
    EXPECT_EQ(f.calls, (Calls{"playing", "halfway"}));
    f.Frames(15);
    EXPECT_FLOAT_EQ(f.hud->alpha, 1);
    EXPECT_FALSE(f.menu->node().activeSelf());
    EXPECT_EQ(f.calls, (Calls{"playing", "halfway", "playUp"}));
}

TEST(Animator, ATriggerWithNoWayOutOfTheStateIsDroppedNotKept) {
    Screens f;
    f.Frame();
    f.screens->SetTrigger("Start");
    f.screens->SetTrigger("Start"); // no transition from Play on Start
    EXPECT_EQ(f.screens->CurrentState(), "Play");
    f.screens->SetTrigger("Back");
    // One second covers the 0.5 s fade back and leaves time for a kept Start to show itself.
    f.Frames(60);
    EXPECT_EQ(f.screens->CurrentState(), "Menu") << "the second Start was not kept for later";
}

TEST(Animator, AnInterruptedTransitionStartsFromWhereTheWidgetsAreAndDropsItsCalls) {
    Screens f;
    f.Frame();
    f.screens->SetTrigger("Start");
    f.Frames(6); // 0.1 s in
    // 0.1 s into a 0.5 s fade the hud is near 0.2. Fading from Play's full pose instead would put
    // it near 0.97 after the next frame.
    float hudAlpha = f.hud->alpha;
    f.screens->SetTrigger("Back");
    f.Frame();
    EXPECT_LT(f.hud->alpha, hudAlpha) << "no jump back to full before fading";
    f.Frames(60);
    // The single frame before Start is too short for menuUp, due at 0.5 s, so the one logged comes
    // from the return to Menu.
    EXPECT_EQ(f.calls, (Calls{"playing", "menuUp"})) << "the abandoned transition's call never ran";
    EXPECT_FALSE(f.hud->node().activeSelf());
}

TEST(Animator, AClipPlaysItsKeysThenMovesOnAndFollowsItsSpeedParameter) {
    Screens f;
    // Entering Play switches on the hud, and with it the score that carries pop.
    f.screens->SetTrigger("Start");
    auto* pop = Animator::On(*f.canvas->Find("score"));
    auto* score = f.canvas->Get<RectTransform>("score");
    pop->SetTrigger("Score");
    f.Frames(15);
    EXPECT_NEAR(score->scale.x, 2, 0.02f);
    f.Frames(15);
    EXPECT_EQ(pop->CurrentState(), "Idle");
    EXPECT_NEAR(score->scale.x, 1, 0.02f);
    EXPECT_EQ(f.calls.back(), "bumped");

    pop->SetFloat("Speed", 2);
    pop->SetTrigger("Score");
    f.Frames(8);
    // 8 frames are 0.133 s, doubled to 0.267 s of the clip. That is 0.017 s past the peak, so the
    // scale is 2 - 0.017 / 0.25 = 1.93.
    EXPECT_NEAR(score->scale.x, 1.93f, 0.05f) << "twice as fast";
    EXPECT_EQ(pop->CurrentState(), "Bump");
    f.Frames(8);
    EXPECT_EQ(pop->CurrentState(), "Idle");
}

TEST(Animator, RealTimeAnimatorsMoveInAPauseAndGameTimeOnesWait) {
    Screens f;
    f.engine.SetTimeScale(0);
    auto* pop = Animator::On(*f.canvas->Find("score"));
    f.screens->SetTrigger("Start");
    pop->SetTrigger("Score");
    f.Frames(30);
    EXPECT_FLOAT_EQ(f.hud->alpha, 1);
    // The trigger still takes effect in the pause, as its transition lasts 0 s; only the clock of
    // the state stands still.
    EXPECT_EQ(pop->CurrentState(), "Bump");
    EXPECT_FLOAT_EQ(pop->StateTime(), 0);
}
