/*
 * Runs small coroutines on scene nodes and counts their steps to fix when each one starts, resumes
 * and ends. StartRoutine runs a routine up to its first wait, frames then carry it on, and turning
 * its node off ends it for good. The routines report through pointers to counters, flags and logs
 * held by the test, so a test can look between frames.
 */
#include "TestScene.hpp"

#include "engine/Log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Never ends by itself, so the count is one for the start plus one for each resume, and a count
// that stands still means the routine was stopped.
Routine Counter(int* steps) {
    for (;;) {
        ++*steps;
        co_await NextFrame{};
    }
}

// The log holds one entry while the wait lasts and two once it is over.
Routine Timed(std::vector<std::string>* log, double seconds, bool real) {
    log->push_back("start");
    if (real) co_await WaitRealSeconds{seconds};
    else co_await WaitSeconds{seconds};
    log->push_back("done");
}

Routine Child(std::vector<std::string>* log) {
    log->push_back("child 1");
    co_await NextFrame{};
    log->push_back("child 2");
}

Routine Parent(std::vector<std::string>* log) {
    log->push_back("parent 1");
    co_await Child(log);
    log->push_back("parent 2");
}

Routine WaitFlag(bool* flag, int* done) {
    // The test is made through the pointer, so a flag changed after the start is seen.
    co_await WaitUntil{[flag] { return *flag; }};
    ++*done;
}

Routine Instant(int* count) {
    ++*count;
    co_return;
}

// Many children that end at once, one after the other, and a deep chain of nested ones: the
// hand-over between parent and child must not grow the stack.
Routine ManyInstantChildren(int* count, int n) {
    for (int i = 0; i < n; ++i)
        co_await Instant(count);
    // Splits the count: n once the children are done inside the start, n + 1 a frame later.
    co_await NextFrame{};
    ++*count;
}

Routine Nested(int* count, int depth) {
    // Only the innermost call waits. When it resumes, all depth + 1 levels finish in that frame,
    // so a depth of 20000 counts 20001.
    if (depth > 0) co_await Nested(count, depth - 1);
    else co_await NextFrame{};
    ++*count;
}

struct Holder : Component {
    int steps = 0;
    bool deactivateSelf = false;
    // Turning the node off does not cut the running step short: the second increment still
    // happens, and the routine ends at its next wait with steps at 2.
    Routine SelfStopping() {
        ++steps;
        node().SetActive(false); // ends this routine after this step
        ++steps;
        co_await NextFrame{};
        ++steps; // never reached
    }
};
} // namespace

TEST(Routine, FirstStepRunsInsideStartAndOneResumePerFrame) {
    TestScene t;
    Node& n = t.scene->CreateNode("n");
    int steps = 0;
    n.StartRoutine(Counter(&steps));
    EXPECT_EQ(steps, 1);
    t.Frame(); // started before this frame: resumed once
    EXPECT_EQ(steps, 2);
    t.Frames(3);
    EXPECT_EQ(steps, 5);
}

TEST(Routine, StartedDuringFrameIsNotResumedAgainThatFrame) {
    struct Starter : Component {
        int steps = 0;
        void Update() override {
            // The start inside Update already runs the first step, so a count of 2 after this
            // frame would mean a second resume in it.
            if (time().frameCount == 1) node().StartRoutine(Counter(&steps));
        }
    };
    TestScene t;
    auto& s = t.scene->CreateNode("n").AddComponent<Starter>();
    t.Frame();
    EXPECT_EQ(s.steps, 1);
    t.Frame();
    EXPECT_EQ(s.steps, 2);
}

TEST(Routine, GameTimeWaitsStandStillAtScaleZeroRealTimeWaitsDoNot) {
    TestScene t;
    Node& n = t.scene->CreateNode("n");
    std::vector<std::string> game, real;
    n.StartRoutine(Timed(&game, 0.5, false));
    n.StartRoutine(Timed(&real, 0.5, true));
    t.engine.SetTimeScale(0);
    // A second of real time passes while game time stands still, so only the real wait of 0.5 s
    // ends.
    t.Frames(60);
    EXPECT_EQ(game.size(), 1u);
    EXPECT_EQ(real.size(), 2u);
    t.engine.SetTimeScale(1);
    t.Frames(29);
    EXPECT_EQ(game.size(), 1u);
    t.Frame(); // 30 frames of 1/60 s
    EXPECT_EQ(game.size(), 2u);
}

TEST(Routine, DeactivatingTheNodeOrAParentEndsItsRoutines) {
    TestScene t;
    Node& parent = t.scene->CreateNode("parent");
    Node& child = parent.CreateChild("child");
    int a = 0, b = 0;
    RoutineHandle ha = parent.StartRoutine(Counter(&a));
    RoutineHandle hb = child.StartRoutine(Counter(&b));
    parent.SetActive(false);
    EXPECT_FALSE(ha.IsRunning());
    EXPECT_FALSE(hb.IsRunning());
    // Turning the node on again does not revive the routines: both counts stay at their first
    // step.
    parent.SetActive(true);
    t.Frames(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST(Routine, DeactivatingFromInsideEndsAfterTheCurrentStep) {
    TestScene t;
    Node& n = t.scene->CreateNode("n");
    auto& h = n.AddComponent<Holder>();
    RoutineHandle r = n.StartRoutine(h.SelfStopping());
    EXPECT_EQ(h.steps, 2);
    EXPECT_FALSE(r.IsRunning());
    n.SetActive(true);
    t.Frames(2);
    EXPECT_EQ(h.steps, 2);
}

TEST(Routine, HandleStopsAndInactiveNodeCannotStart) {
    TestScene t;
    Node& n = t.scene->CreateNode("n");
    int steps = 0;
    RoutineHandle r = n.StartRoutine(Counter(&steps));
    r.Stop();
    t.Frames(2);
    EXPECT_EQ(steps, 1);
    n.SetActive(false);
    LogCapture log;
    // The refused start returns a handle that is not running and leaves the routine's body
    // untouched, so steps stays at 1.
    RoutineHandle none = n.StartRoutine(Counter(&steps));
    EXPECT_FALSE(none.IsRunning());
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(log.Contains("inactive"));
}

TEST(Routine, AwaitingAChildRunsItInline) {
    TestScene t;
    Node& n = t.scene->CreateNode("n");
    std::vector<std::string> log;
    n.StartRoutine(Parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent 1", "child 1"}));
    // The child's end and the parent's next line share one frame: the hand-over back costs no
    // extra one.
    t.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"parent 1", "child 1", "child 2", "parent 2"}));
}

TEST(Routine, ChildHandOverKeepsTheStackFlat) {
    TestScene t;
    Node& n = t.scene->CreateNode("n");
    int many = 0, nested = 0;
    // All the children finish inside this one call, so a stack that grew with each hand-over would
    // overflow here.
    n.StartRoutine(ManyInstantChildren(&many, 200000));
    EXPECT_EQ(many, 200000);
    n.StartRoutine(Nested(&nested, 20000));
    EXPECT_EQ(nested, 0);
    t.Frame();
    EXPECT_EQ(many, 200001);
    EXPECT_EQ(nested, 20001);
}

TEST(Routine, WaitUntilIsTestedAtOnceThenOncePerFrame) {
    TestScene t;
    Node& n = t.scene->CreateNode("n");
    bool yes = true, no = false;
    int done = 0;
    n.StartRoutine(WaitFlag(&yes, &done));
    EXPECT_EQ(done, 1);
    n.StartRoutine(WaitFlag(&no, &done));
    t.Frames(3);
    EXPECT_EQ(done, 1);
    // Changing the flag does nothing by itself; the next frame's test picks it up.
    no = true;
    t.Frame();
    EXPECT_EQ(done, 2);
}
