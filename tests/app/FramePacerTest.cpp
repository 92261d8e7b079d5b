// The desktop cadence: frames due on a fixed grid, a fresh start after a stall, and vsync
// trusted only when it holds the frames to the period steadily.

#include "platform/FramePacer.hpp"

#include <gtest/gtest.h>

namespace {
using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;
const Clock::duration kPeriod = microseconds(16667);

// Feeds the probe frames ending at the given spacing; returns when they end.
Clock::time_point Probe(FramePacer& pacer, Clock::time_point t, Clock::duration spacing) {
    for (int i = 0; i < FramePacer::kProbeFrames; ++i) {
        if (i) t += spacing;
        if (i + 1 < FramePacer::kProbeFrames) { EXPECT_FALSE(pacer.FrameEnded(t, kPeriod)); }
    }
    return t;
}

TEST(FramePacer, DueTimesStayOnTheGridWhateverEachFrameTook) {
    FramePacer pacer;
    Clock::time_point t = Probe(pacer, Clock::time_point{}, microseconds(300)); // no vsync
    auto first = pacer.FrameEnded(t, kPeriod);
    ASSERT_TRUE(first);
    EXPECT_FALSE(pacer.vsyncPaces());
    EXPECT_EQ(*first, t + kPeriod);
    const Clock::time_point start = t;
    // Frames that end early, late (within a frame) and on time are all due at start + n * period.
    int n = 1;
    for (Clock::duration took : {milliseconds(2), milliseconds(21), milliseconds(5)}) {
        auto next = pacer.FrameEnded(start + kPeriod * n + took, kPeriod);
        ++n;
        ASSERT_TRUE(next);
        EXPECT_EQ(*next, start + kPeriod * n);
    }
    EXPECT_EQ(pacer.resyncs(), 0);
}

TEST(FramePacer, AStallStartsTheCadenceAgainFromNow) {
    FramePacer pacer;
    Clock::time_point t = Probe(pacer, Clock::time_point{}, microseconds(300));
    ASSERT_TRUE(pacer.FrameEnded(t, kPeriod));
    Clock::time_point stalled = t + milliseconds(120);
    EXPECT_FALSE(pacer.FrameEnded(stalled, kPeriod)); // begin the next at once
    EXPECT_EQ(pacer.resyncs(), 1);
    auto next = pacer.FrameEnded(stalled + milliseconds(3), kPeriod);
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, stalled + kPeriod);
}

TEST(FramePacer, TrustsOnlyASteadyVsync) {
    {
        FramePacer pacer; // frames held to the period by the display
        Clock::time_point t = Probe(pacer, Clock::time_point{}, kPeriod);
        EXPECT_FALSE(pacer.FrameEnded(t, kPeriod));
        EXPECT_TRUE(pacer.vsyncPaces());
        EXPECT_FALSE(pacer.FrameEnded(t + kPeriod, kPeriod));
    }
    {
        FramePacer pacer; // about the period on average, but loose: paced instead
        Clock::time_point t{};
        for (int i = 0; i < FramePacer::kProbeFrames; ++i) {
            t += i % 2 ? milliseconds(13) : milliseconds(20);
            pacer.FrameEnded(t, kPeriod);
        }
        EXPECT_TRUE(pacer.decided());
        EXPECT_FALSE(pacer.vsyncPaces());
    }
    {
        FramePacer pacer; // a new rate is looked at again
        Clock::time_point t = Probe(pacer, Clock::time_point{}, kPeriod);
        pacer.FrameEnded(t, kPeriod);
        ASSERT_TRUE(pacer.vsyncPaces());
        EXPECT_FALSE(pacer.FrameEnded(t + kPeriod, kPeriod / 2));
        EXPECT_FALSE(pacer.decided());
    }
}
} // namespace
