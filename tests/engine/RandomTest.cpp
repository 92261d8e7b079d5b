#include "engine/Random.hpp"

#include <gtest/gtest.h>

TEST(Random, SameSeedSameSequenceAndRangesStayInside) {
    Pcg32 a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        uint32_t x = a.Next();
        ASSERT_EQ(x, b.Next());
        int32_t r = a.Range(3, 6);
        b.Range(3, 6);
        ASSERT_TRUE(r >= 3 && r < 6);
        float f = a.Value();
        b.Value();
        ASSERT_TRUE(f >= 0.0f && f <= 1.0f);
    }
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 6), 5);
}

TEST(Random, StringHashIsFixedFnv1a) {
    // Known FNV-1a values: the cave of a seed must not depend on the build.
    EXPECT_EQ(uint32_t(StringHash("")), 2166136261u);
    EXPECT_EQ(uint32_t(StringHash("a")), 0xe40c292cu);
    EXPECT_EQ(uint32_t(StringHash("foobar")), 0xbf9cf968u);
}
