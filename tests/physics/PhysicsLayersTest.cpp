/*
 * Checks the process-wide table that gives physics layers their names and turns names into bit
 * masks. The table is static and outlives a test, so the fixture resets it before and after each
 * one and no name leaks into the next.
 */
#include "engine/physics/PhysicsLayers.hpp"

#include <gtest/gtest.h>

class Layers : public ::testing::Test {
  protected:
    void SetUp() override { PhysicsLayers::Reset(); }
    void TearDown() override { PhysicsLayers::Reset(); }
};

TEST_F(Layers, NamesTurnIntoIndicesAndMasks) {
    ASSERT_TRUE(PhysicsLayers::Set(3, "Creature").ok());
    ASSERT_TRUE(PhysicsLayers::Set(4, "Pickup").ok());
    EXPECT_EQ(PhysicsLayers::IndexOf("Default"), 0);
    EXPECT_EQ(PhysicsLayers::IndexOf("Pickup"), 4);
    EXPECT_EQ(PhysicsLayers::IndexOf("Cave"), -1);
    EXPECT_EQ(PhysicsLayers::NameOf(3), "Creature");
    auto mask = PhysicsLayers::MaskOf({"Creature", "Pickup"});
    ASSERT_TRUE(mask.ok());
    // Layer n owns bit n, so layers 3 and 4 give 8 + 16 = 24.
    EXPECT_EQ(*mask, (1u << 3) | (1u << 4));
    ASSERT_TRUE(PhysicsLayers::Set(3, "Enemy").ok()); // renaming frees the old name
    EXPECT_EQ(PhysicsLayers::IndexOf("Creature"), -1);
}

TEST_F(Layers, BadNamesAndIndicesAreErrors) {
    ASSERT_TRUE(PhysicsLayers::Set(5, "Cave").ok());
    struct Case {
        int layer;
        const char* name;
        const char* message;
    };
    // 16 and -1 lie just past either end of the range; Cave already belongs to layer 5.
    for (Case c : {Case{16, "Far", "outside 0 to 15"}, Case{-1, "Neg", "outside 0 to 15"},
                   Case{6, "Cave", "already names layer 5"}}) {
        auto r = PhysicsLayers::Set(c.layer, c.name);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
    }
    auto mask = PhysicsLayers::MaskOf({"Cave", "Rock"});
    ASSERT_FALSE(mask.ok());
    EXPECT_EQ(mask.error(), "unknown physics layer \"Rock\"");
    // A layer past 15 gives an empty mask, not bit 16.
    EXPECT_EQ(PhysicsLayers::Bit(16), 0u);
}
