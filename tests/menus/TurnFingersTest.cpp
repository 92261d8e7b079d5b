// Any run of fingers down, up, sliding and cancelled over the two turn controls steers by the
// fingers down now, the newest first.
#include "MenuFixture.hpp"

#include "game/creatures/Player.hpp"

#include <gtest/gtest.h>

namespace {
// Up and Cancel both take a finger away; Move keeps it down and may carry it to the other side.
enum class Act { Down, Up, Move, Cancel, Tap };
// One event and what the player must do right after it. The side is that of the event itself, so a
// finger that slid across is lifted on its new side.
struct Step {
    Act act;
    int finger;
    char side; // 'L' or 'R': where the finger is
    int steer; // the player's target direction after it: 1 left, -1 right, 0 none
};
struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

// A finger's age counts from its touch down, not from its last move. In the slide row finger 2 is
// the newer: finger 1 moving right changes nothing, finger 2 moving left gives 1, and once it
// lifts, finger 1, now on the right, gives -1. A tap is over before the frame runs, so it leaves
// the steering as it was.
const Sequence kSequences[] = {
    {"left, right, left lifted",
     {{Act::Down, 1, 'L', 1},
      {Act::Down, 2, 'R', -1},
      {Act::Up, 1, 'L', -1},
      {Act::Up, 2, 'R', 0}}},
    {"right, left, right lifted",
     {{Act::Down, 1, 'R', -1}, {Act::Down, 2, 'L', 1}, {Act::Up, 1, 'R', 1}, {Act::Up, 2, 'L', 0}}},
    {"quick taps of the left while holding the right",
     {{Act::Down, 1, 'R', -1},
      {Act::Tap, 2, 'L', -1},
      {Act::Down, 3, 'L', 1},
      {Act::Up, 3, 'L', -1},
      {Act::Tap, 4, 'L', -1},
      {Act::Up, 1, 'R', 0}}},
    {"a finger sliding across the middle and back",
     {{Act::Down, 1, 'L', 1},
      {Act::Move, 1, 'R', -1},
      {Act::Move, 1, 'L', 1},
      {Act::Up, 1, 'L', 0}}},
    {"a slide keeps the finger's place: the newer finger still steers",
     {{Act::Down, 1, 'L', 1},
      {Act::Down, 2, 'R', -1},
      {Act::Move, 1, 'R', -1},
      {Act::Move, 2, 'L', 1},
      {Act::Up, 2, 'L', -1},
      {Act::Up, 1, 'R', 0}}},
    {"three fingers",
     {{Act::Down, 1, 'L', 1},
      {Act::Down, 2, 'R', -1},
      {Act::Down, 3, 'L', 1},
      {Act::Up, 3, 'L', -1},
      {Act::Up, 2, 'R', 1},
      {Act::Up, 1, 'L', 0}}},
    {"two fingers on one side",
     {{Act::Down, 1, 'L', 1},
      {Act::Down, 2, 'L', 1},
      {Act::Down, 3, 'R', -1},
      {Act::Up, 3, 'R', 1},
      {Act::Up, 1, 'L', 1},
      {Act::Up, 2, 'L', 0}}},
    {"a long run of every kind of step",
     {{Act::Down, 1, 'L', 1},
      {Act::Down, 2, 'R', -1},
      {Act::Up, 1, 'L', -1},
      {Act::Down, 3, 'L', 1},
      {Act::Up, 2, 'R', 1},
      {Act::Tap, 10, 'R', 1},
      {Act::Move, 3, 'R', -1},
      {Act::Move, 3, 'L', 1},
      {Act::Down, 4, 'R', -1},
      {Act::Down, 5, 'L', 1},
      {Act::Up, 5, 'L', -1},
      {Act::Up, 4, 'R', 1}}},
    {"cancelled touches",
     {{Act::Down, 1, 'L', 1},
      {Act::Down, 2, 'R', -1},
      {Act::Cancel, 2, 'R', 1},
      {Act::Cancel, 1, 'L', 0}}},
};

} // namespace

TEST(TurnFingers, TheNewestFingerDownSteers) {
    for (const Sequence& sequence : kSequences) {
        // A new game for each sequence, so a finger still down at the end of one, as finger 3 is
        // in the long run, does not reach the next.
        MenuFixture f;
        ASSERT_TRUE(f.ToPlaying());
        Player& player = *f.controllers->player;
        const Vec2 left = f.At("leftTurnButton"), right = f.At("rightTurnButton");
        int index = 0;
        for (const Step& s : sequence.steps) {
            // Spreads the fingers so that two on one control do not share a point: finger 1 lands
            // 3 to the right, finger 10 lands 30.
            const Vec2 at = (s.side == 'L' ? left : right) + Vec2{float(s.finger) * 3, 0};
            f.Feed([&](Input& in) {
                switch (s.act) {
                case Act::Down:
                    in.TouchEvent(s.finger, TouchPhase::Began, at);
                    break;
                case Act::Up:
                    in.TouchEvent(s.finger, TouchPhase::Ended, at);
                    break;
                case Act::Move:
                    in.TouchEvent(s.finger, TouchPhase::Moved, at);
                    break;
                case Act::Cancel:
                    in.TouchEvent(s.finger, TouchPhase::Canceled, at);
                    break;
                case Act::Tap: // down and up within one frame
                    in.TouchEvent(s.finger, TouchPhase::Began, at);
                    in.TouchEvent(s.finger, TouchPhase::Ended, at);
                    break;
                }
            });
            f.Frame(); // the player steers from the controls as they were at its update
            EXPECT_EQ(player.targetDirection, s.steer) << sequence.name << ", step " << index;
            // Holds even with fingers on both sides: the control under the older finger has to be
            // let go while the newer one steers.
            EXPECT_FALSE(player.leftButtonDown && player.rightButtonDown)
                << sequence.name << ", step " << index << ": one control at a time";
            ++index;
        }
    }
}
