/*
 * Feeds touches and keys to a canvas of overlapping buttons and checks which control takes them,
 * in what order its calls run and when it lets go. The fixture's Down, Up and SetKey each run one
 * frame, so a press and its release normally fall in separate frames. A control logs by name on
 * press, release or click, and most checks compare that log as a whole, which also catches calls
 * that should not have come.
 */
#include "UiFixture.hpp"

#include "engine/ui/Panel.hpp"

#include <gtest/gtest.h>

namespace {
using Calls = std::vector<std::string>;

// Two half-screen hold controls, a button over the left one, a modal dialog with its own button.
constexpr const char* kControls = R"toml(
[Test.widgets.left]
anchorMax = [0.5, 1]
button = { onPress = "Log(leftDown)", onRelease = "Log(leftUp)", keys = ["Left", "A"] }
[Test.widgets.right]
anchorMin = [0.5, 0]
button = { onPress = "Log(rightDown)", onRelease = "Log(rightUp)", keys = ["Right", "D"] }
[Test.widgets.pause]
anchor = [0.25, 0.5]
size = [200, 200]
button = { onClick = "Log(pause)", keys = ["Escape", "Return"] }
[Test.widgets.dialog]
active = false
panel = { blocksInput = true }
anchorMin = [0.1, 0.4]
anchorMax = [0.9, 0.6]
[Test.widgets.ok]
parent = "dialog"
anchor = [0.5, 0.5]
size = [300, 120]
button = { onClick = "Log(ok)", keys = ["Return"] }
)toml";

// The controls meet at x = 540 on the 1080 x 1920 field, so these points lie well inside each
// half. At y = 200 they are also above the dialog, which spans y 768 to 1152.
struct Controls : UiFixture {
    Controls() { Build(kControls); }
    Vec2 leftPoint{100, 200}, rightPoint{900, 200};
};
} // namespace

TEST(Touch, TwoFingersHoldTwoControlsAndReleasingOneLeavesTheOtherHeld) {
    Controls f;
    f.Down(1, f.leftPoint);
    f.Down(2, f.rightPoint);
    EXPECT_TRUE(f.ButtonOf("left").IsHeld());
    EXPECT_TRUE(f.ButtonOf("right").IsHeld());
    f.Up(2, f.rightPoint);
    EXPECT_TRUE(f.ButtonOf("left").IsHeld());
    EXPECT_FALSE(f.ButtonOf("right").IsHeld());
    // A second finger on the same control, then the first lifts: still held.
    f.Down(3, f.leftPoint + Vec2{10, 10});
    // Finger 3 still rests on the control. The log below has one leftDown and one leftUp, so only
    // the first press and the last lift count.
    f.Up(1, f.leftPoint);
    EXPECT_TRUE(f.ButtonOf("left").IsHeld());
    f.Up(3, f.leftPoint);
    EXPECT_EQ(f.calls, (Calls{"leftDown", "rightDown", "rightUp", "leftUp"}));
}

TEST(Touch, TheTopmostControlTakesTheTouchAndAClickNeedsTheLiftOnIt) {
    Controls f;
    f.Tap("pause");
    EXPECT_EQ(f.calls, (Calls{"pause"})) << "the later sibling is on top of the hold control";
    f.calls.clear();
    f.Down(1, f.Center("pause"));
    // The touch stays with the button it began on: the right control under the lifting finger logs
    // nothing either.
    f.Up(1, f.rightPoint);
    EXPECT_TRUE(f.calls.empty()) << "lifted off the button: no click";
    // Down and up within one frame still clicks.
    f.Frame([&](Input& in) {
        in.TouchEvent(4, TouchPhase::Began, f.Center("pause"));
        in.TouchEvent(4, TouchPhase::Ended, f.Center("pause"));
    });
    EXPECT_EQ(f.calls, (Calls{"pause"}));
}

TEST(Touch, ABlockingPanelStopsTouchesBeneathItButNotItsOwnControls) {
    Controls f;
    // The dialog starts inactive and has to be switched on before it can cover anything.
    f.canvas->Find("dialog")->SetActive(true);
    f.Down(1, {150, 960}); // on the dialog, beside its button, above the left control
    f.Up(1, {150, 960});
    EXPECT_TRUE(f.calls.empty());
    f.Tap("ok");
    EXPECT_EQ(f.calls, (Calls{"ok"}));
    f.calls.clear();
    f.Down(1, f.rightPoint); // outside the dialog's rect
    f.Up(1, f.rightPoint);
    EXPECT_EQ(f.calls, (Calls{"rightDown", "rightUp"}));
}

TEST(Touch, AControlThatGoesAwayOrStopsReactingLetsGoWithoutAClick) {
    // Hiding a control and switching off its reactions must end a hold in the same way, so both
    // run through the same steps.
    for (bool hide : {true, false}) {
        Controls f;
        f.Down(1, f.leftPoint);
        f.Down(2, f.Center("pause"));
        if (hide)
            f.canvas->Find("left")->SetActive(false);
        else
            f.canvas->Get<Button>("left")->interactable = false;
        // Switched off while finger 2 is down on it, so the lift on the button further below must
        // not count as a click.
        f.canvas->Get<Button>("pause")->interactable = false;
        f.Frame();
        f.Up(2, f.Center("pause"));
        // Finger 1 never lifts, so leftUp comes from the control letting go by itself. Its release
        // call still runs, which keeps each press paired with a release.
        EXPECT_EQ(f.calls, (Calls{"leftDown", "leftUp"})) << (hide ? "hidden" : "switched off");
        EXPECT_FALSE(f.ButtonOf("left").IsHeld());
    }
}

TEST(Touch, ACanceledTouchReleasesWithoutAClick) {
    Controls f;
    f.Down(1, f.Center("pause"));
    // Ends the touch without a lift at any point. The pause button logs only clicks, so an empty
    // log shows there was none.
    f.Frame([&](Input& in) { in.ReleaseAll(); });
    EXPECT_TRUE(f.calls.empty());
    EXPECT_FALSE(f.ButtonOf("pause").IsHeld());
}

TEST(Keys, KeysHoldControlsAsFingersAndEachKeyCounts) {
    Controls f;
    // Both keys belong to the left control, and it lets go only when the last of them is up, as
    // with two fingers.
    f.SetKey(Key::Left, true);
    f.SetKey(Key::A, true);
    f.SetKey(Key::Left, false);
    EXPECT_TRUE(f.ButtonOf("left").IsHeld()) << "A still holds it";
    f.SetKey(Key::A, false);
    EXPECT_EQ(f.calls, (Calls{"leftDown", "leftUp"}));
}

TEST(Keys, AKeyGoesToTheTopmostControlAndAModalPanelCoversTheRest) {
    Controls f;
    // Return is listed by both pause and ok. With the dialog inactive, pause is the one to get it.
    f.SetKey(Key::Return, true);
    f.SetKey(Key::Return, false);
    EXPECT_EQ(f.calls, (Calls{"pause"}));
    f.calls.clear();
    f.canvas->Find("dialog")->SetActive(true);
    // Of these keys only Return belongs to a control in the dialog; Escape is for pause and Right
    // for the right half, both beneath it.
    for (Key k : {Key::Return, Key::Escape, Key::Right}) {
        f.SetKey(k, true);
        f.SetKey(k, false);
    }
    EXPECT_EQ(f.calls, (Calls{"ok"})) << "Escape and Right reach nothing under the dialog";
    f.calls.clear();
    // Switching off the panel also switches off the ok button inside it, yet Return does not fall
    // through to pause, which lists it too.
    f.canvas->Get<Panel>("dialog")->interactable = false;
    f.SetKey(Key::Return, true);
    f.SetKey(Key::Return, false);
    EXPECT_TRUE(f.calls.empty()) << "a switched-off dialog still covers what is beneath";
}
