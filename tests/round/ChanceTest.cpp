/*
 * Checks how a value from 0 to 1 is mapped onto a range, and how random draws respect one.
 * Percentage and its inverse clamp the value first, while QuestRange carries on past both ends and
 * drops the fraction. Integer draws leave out the maximum unless both ends are equal.
 */
#include "game/round/Chance.hpp"

#include <gtest/gtest.h>

#include <set>

TEST(Chance, TablesOfValues) {
    struct P {
        float value, percentage;
    };
    for (P p : {P{-1, 2}, P{0, 2}, P{0.25f, 3}, P{1, 6}, P{2, 6}}) {
        EXPECT_FLOAT_EQ(Percentage(FloatRange{2, 6}, p.value), p.percentage) << p.value;
        EXPECT_FLOAT_EQ(Percentage(IntRange{2, 6}, p.value), p.percentage) << p.value;
    }
    EXPECT_FLOAT_EQ(InversePercentage(FloatRange{2, 6}, 0.25f), 5);
    EXPECT_FLOAT_EQ(InversePercentage(FloatRange{2, 6}, -3), 6);
    EXPECT_FLOAT_EQ(InversePercentage(FloatRange{2, 6}, 3), 2);
    EXPECT_FLOAT_EQ(Percentage(IntRange{1, 4}, 1.0f / 3.0f), 2.0f) << "not rounded";

    struct Q {
        float value;
        int64_t result;
    };
    // 0.99 gives 10 + 9.9 = 19.9, cut to 19; 2 gives 30, as nothing is clamped.
    for (Q q : {Q{0, 10}, Q{0.5f, 15}, Q{0.99f, 19}, Q{1, 20}, Q{2, 30}, Q{-0.29f, 7}})
        EXPECT_EQ(QuestRange(IntRange{10, 20}, q.value), q.result) << q.value;
    // The exact result is -2.9; rounding down would give -3.
    EXPECT_EQ(QuestRange(IntRange{0, 10}, -0.29f), -2) << "truncated toward zero";
}

TEST(Chance, DrawsStayInTheirRanges) {
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        seen.insert(RandRange(IntRange{3, 6}));
        EXPECT_EQ(RandRange(IntRange{5, 5}), 5);
        EXPECT_EQ(RandRange(IntRange{5, 6}), 5);
        float f = RandRange(FloatRange{-1, 1});
        EXPECT_TRUE(f >= -1 && f <= 1);
        int32_t one = RandomOne();
        EXPECT_TRUE(one == 1 || one == -1);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{3, 4, 5}));
}
