// A game controller read as keys: what each button and the stick hold, and that nothing stays
// held when the controller lets go or goes away.

#include "platform/ControllerKeys.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
using B = ControllerKeys::Button;

// input must stay declared before keys, which is built on a reference to it; members are built in
// the order they are declared.
struct Pad {
    Input input;
    ControllerKeys keys{input};
    void Next() { input.BeginFrame(); }
    bool Held(Key k) const { return input.GetKey(k); }
};

TEST(ControllerKeys, EachButtonPressesItsKeyWhileHeld) {
    struct Case {
        B button;
        Key key;
    };
    const Case cases[] = {
        {B::LeftShoulder, Key::Left}, {B::RightShoulder, Key::Right},
        {B::DpadLeft, Key::Left},     {B::DpadRight, Key::Right},
        {B::A, Key::Return},          {B::Start, Key::Escape},
        {B::B, Key::Escape},
    };
    for (const Case& c : cases) {
        // A new Pad for each row, because several buttons share a key and one left held would hide
        // a fault in the next.
        Pad p;
        p.keys.ButtonEvent(c.button, true);
        // The press counts as new in the frame it arrives; after Next it must still be held
        // without another event.
        EXPECT_TRUE(p.input.GetKeyDown(c.key)) << KeyName(c.key);
        p.Next();
        EXPECT_TRUE(p.Held(c.key)) << "held from frame to frame, like a key";
        p.keys.ButtonEvent(c.button, false);
        EXPECT_TRUE(p.input.GetKeyUp(c.key));
        EXPECT_FALSE(p.Held(c.key));
    }
    Pad other;
    other.keys.ButtonEvent(B::Other, true);
    for (Key k : {Key::Left, Key::Right, Key::Return, Key::Escape})
        EXPECT_FALSE(other.Held(k));
}

TEST(ControllerKeys, TheStickSteersWithAGapBetweenPressAndRelease) {
    struct Step {
        float x;
        bool left, right;
    };
    // The order matters, since the result depends on what was held before: -0.35 keeps Left after
    // -0.6, though -0.4 from rest pressed nothing. By size, the press point lies between 0.4 and
    // 0.55 and the release point between 0.2 and 0.35. The step from 0.55 to -0.9 must drop Right
    // and press Left in one call.
    const std::vector<Step> steps = {
        {0.0f, false, false},  {-0.4f, false, false}, // inside the dead zone
        {-0.6f, true, false},  {-0.35f, true, false}, // pressed; still held above release
        {-0.2f, false, false},                        // let go
        {0.55f, false, true},  {-0.9f, true, false},  // a flip crosses straight over
        {0.0f, false, false},  {1.5f, false, true},   // out of range is full tilt
    };
    Pad p;
    for (const Step& s : steps) {
        p.Next();
        p.keys.StickX(s.x);
        EXPECT_EQ(p.Held(Key::Left), s.left) << "x " << s.x;
        EXPECT_EQ(p.Held(Key::Right), s.right) << "x " << s.x;
    }
}

TEST(ControllerKeys, AKeyHeldByTwoSourcesLetsGoWithTheLast) {
    Pad p;
    p.keys.ButtonEvent(B::LeftShoulder, true);
    p.keys.StickX(-1);
    p.Next();
    p.keys.ButtonEvent(B::LeftShoulder, false);
    EXPECT_TRUE(p.Held(Key::Left)) << "the stick still holds it";
    // The key-up belongs to the last source letting go; a report here would look like a release
    // while the stick is still over.
    EXPECT_FALSE(p.input.GetKeyUp(Key::Left));
    p.keys.StickX(0);
    EXPECT_FALSE(p.Held(Key::Left));

    // Start and B both map to Escape, so the same rule is checked with two buttons.
    p.keys.ButtonEvent(B::Start, true);
    p.keys.ButtonEvent(B::B, true);
    // Ends the frame in which Escape was pressed; otherwise the GetKeyDown check at the end would
    // still see that press.
    p.Next();
    p.keys.ButtonEvent(B::Start, false);
    EXPECT_TRUE(p.Held(Key::Escape));
    p.keys.ButtonEvent(B::B, false);
    EXPECT_FALSE(p.Held(Key::Escape));
    p.keys.ButtonEvent(B::B, false); // a stray release changes nothing
    EXPECT_FALSE(p.input.GetKeyDown(Key::Escape));
}

TEST(ControllerKeys, AControllerThatGoesAwayLetsGoOfEverything) {
    Pad p;
    // Right is held by both the shoulder and the stick, so ReleaseAll has to forget both sources,
    // not just one.
    p.keys.ButtonEvent(B::RightShoulder, true);
    p.keys.StickX(0.9f);
    p.keys.ButtonEvent(B::A, true);
    p.keys.ButtonEvent(B::Start, true);
    p.Next();
    p.keys.ReleaseAll();
    for (Key k : {Key::Left, Key::Right, Key::Return, Key::Escape})
        EXPECT_FALSE(p.Held(k)) << KeyName(k);
    p.Next();
    // This press registers as new only if no source was remembered; a leftover hold would make it
    // change nothing.
    p.keys.ButtonEvent(B::RightShoulder, true);
    EXPECT_TRUE(p.input.GetKeyDown(Key::Right)) << "a press after the loss counts again";
}
} // namespace
