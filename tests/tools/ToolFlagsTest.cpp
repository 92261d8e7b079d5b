// The tools' flags on the bitcave command line.

#include "platform/CommandLine.hpp"

#include <gtest/gtest.h>

// Good command lines come first and are read back field by field, then a table of bad ones that
// must come back as errors. Each ASSERT_TRUE stops the test before a failed parse is dereferenced.
TEST(ToolFlags, ParsesTheToolsFlagsAndRejectsBadOnes) {
    auto o = ParseCommandLine({"--balance", "a.toml", "--vs", "b.toml", "--rounds", "40",
                               "--reaction", "180", "--out", "report", "--jobs", "2", "--screens",
                               "540x960,1080x2400"});
    ASSERT_TRUE(o) << o.error();
    EXPECT_TRUE(o->tools.balance);
    EXPECT_EQ(o->tools.balanceScene, "a.toml");
    EXPECT_EQ(o->tools.vsScene, "b.toml");
    EXPECT_EQ(o->tools.rounds, 40);
    EXPECT_EQ(o->tools.reactionMs, 180);
    EXPECT_EQ(o->tools.outDir, "report");
    EXPECT_EQ(o->tools.jobs, 2);
    EXPECT_EQ(o->tools.screens, (std::vector<std::array<int, 2>>{{540, 960}, {1080, 2400}}));

    // The file after --balance may be left out: the next word is another flag, so balanceScene
    // stays empty and c.toml lands in sceneFile, which BalanceOptionsFrom falls back to.
    auto plain = ParseCommandLine({"--balance", "--scene", "c.toml"});
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(plain->tools.balanceScene, "");
    EXPECT_EQ(plain->sceneFile, "c.toml");
    EXPECT_LT(plain->tools.reactionMs, 0) << "unset: the report's own";
    EXPECT_TRUE(plain->tools.screens.empty());

    auto watch = ParseCommandLine({"--watch", "--replay", "r.replay", "--headless"});
    ASSERT_TRUE(watch) << watch.error();
    EXPECT_TRUE(watch->tools.watch);
    EXPECT_EQ(watch->tools.replayFile, "r.replay");

    // The mistakes are values out of range or malformed, values left out, and flags without the
    // mode they belong to or beside the wrong one: --rounds takes 40 after --balance above, yet 10
    // fails here on its own.
    const std::vector<std::vector<std::string>> bad = {
        {"--balance", "--rounds", "0"},
        {"--balance", "--rounds", "many"},
        {"--balance", "--reaction", "-5"},
        {"--balance", "--jobs", "0"},
        {"--balance", "--vs"},
        {"--rounds", "10"},
        {"--out", "x"},
        {"--replay"},
        {"--balance", "--replay", "r"},
        {"--record-replays", "sometimes"},
        {"--balance", "--screens", "540"},
        {"--balance", "--screens", "0x960"},
        {"--balance", "--screens", "540x960,"},
        {"--balance", "--screens"},
        {"--screens", "540x960"},
        {"--reaction", "0"},
    };
    for (const auto& args : bad) {
        std::string joined;
        for (auto& a : args) joined += a + " ";
        EXPECT_FALSE(ParseCommandLine(args)) << joined;
    }
}
