// The tentacle bobs its height in eased legs and sits a little off its base, anew each showing.

#include "game/looks/Tentacle.hpp"
#include "LookScene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
// Runs the default ranges for 20 simulated seconds and checks that waking places the tentacle once
// in x, while later frames change only its height.
TEST(Tentacle, WithItsDefaultsSwaysBetweenItsHeightsNearItsBase) {
    LookScene s;
    Node& tentacle = s.Asleep("tentacle");
    // The height and depth start away from 0, so the later checks for 0 prove that waking
    // overwrites them.
    tentacle.position = {0.12f, 0.3f, 0.2f};
    auto& t = tentacle.AddComponent<Tentacle>();
    EXPECT_EQ(t.verticalMoveTimeRange, (FloatRange{0.6f, 1.4f}));
    EXPECT_EQ(t.verticalMoveRange, (FloatRange{0.0f, 0.175f}));
    EXPECT_EQ(t.horizontalMoveRange, 0.04f);
    LookScene::Wake(tentacle);
    EXPECT_EQ(t.baseHorizontalPos, 0.12f) << "the base is the object's own x";
    EXPECT_EQ(t.myTransform, &tentacle);

    // low and high start beyond the opposite ends of the range, so the first sampled height
    // replaces both.
    float x = tentacle.position.x, low = 1, high = -1;
    EXPECT_NEAR(x, 0.12f, 0.04f + 1e-6f);
    EXPECT_EQ(tentacle.position.y, 0) << "it starts at height 0";
    EXPECT_EQ(tentacle.position.z, 0);
    // 20 s: at least 14 legs of at most 1.4 s.
    for (int i = 0; i < 640; ++i) {
        s.Frame();
        ASSERT_EQ(tentacle.position.x, x) << "only the height moves";
        low = std::min(low, tentacle.position.y);
        high = std::max(high, tentacle.position.y);
    }
    EXPECT_GE(low, 0.0f);
    EXPECT_LE(high, 0.175f);
    EXPECT_GT(high - low, 0.1f) << "the legs cover most of the range";
}

TEST(Tentacle, EasesEachLegFromTheLastHeightItHeadedFor) {
    LookScene s;
    Node& tentacle = s.Asleep("tentacle");
    auto& t = tentacle.AddComponent<Tentacle>();
    // Equal ends leave the random draw one possible value, so the height of each frame can be
    // worked out exactly.
    t.verticalMoveTimeRange = {0.25f, 0.25f}; // 8 frames
    t.verticalMoveRange = {0.1f, 0.1f};
    t.horizontalMoveRange = 0;
    LookScene::Wake(tentacle);
    for (int frame = 0; frame < 8; ++frame) {
        float f = float(frame) / 8;
        // The height follows the smoothstep curve 3f² - 2f³. At frame 4, f is 0.5 and the curve
        // gives 0.75 - 0.25 = 0.5, so the height is 0.05. The check comes before the frame
        // advances, so frame 0 sees the height left by waking.
        EXPECT_NEAR(tentacle.position.y, 0.1f * (3 * f * f - 2 * f * f * f), 1e-6f) << frame;
        s.Frame();
    }
    // The next leg goes from 0.1 to 0.1: it holds the height exactly.
    for (int frame = 0; frame < 8; ++frame, s.Frame())
        EXPECT_FLOAT_EQ(tentacle.position.y, 0.1f);
}

TEST(Tentacle, ScattersAroundTheSameBaseAtEveryShowing) {
    LookScene s;
    Node& tentacle = s.Asleep("tentacle");
    tentacle.position = {-0.08f, 0, 0};
    tentacle.AddComponent<Tentacle>();
    // No showing can land on 1, since x stays between -0.12 and -0.04, so the first comparison
    // passes.
    float lastX = 1;
    for (int showing = 0; showing < 6; ++showing) {
        LookScene::Wake(tentacle);
        float x = tentacle.position.x;
        // The node still carries the scattered x of the last showing when it wakes again. If that
        // became the new base, the offsets would add up and x could wander more than 0.04 from
        // -0.08.
        EXPECT_NEAR(x, -0.08f, 0.04f + 1e-6f) << "showing " << showing;
        EXPECT_NE(x, lastX);
        lastX = x;
        s.Frames(5);
        tentacle.SetActive(false);
    }
}
} // namespace
