#include "CaveDump.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {
struct Dump {
    int code;
    std::string out, err;
};
Dump RunDump(const CaveDumpOptions& options) {
    std::ostringstream out, err;
    int code = RunCaveDump(options, out, err);
    return {code, out.str(), err.str()};
}

TEST(CaveDump, PrintsTheCaveAsOneObject) {
    CaveDumpOptions options;
    options.seed = "glow \"worm\"";
    Dump dump = RunDump(options);
    ASSERT_EQ(dump.code, 0) << dump.err;
    EXPECT_EQ(dump.out.rfind("{\"width\":12,\"height\":20,\"borderSize\":2,\"smoothness\":4,"
                             "\"squareSize\":0.5625,\"seed\":\"glow \\\"worm\\\"\",",
                             0),
              0u)
        << dump.out.substr(0, 120);
    size_t at = 0;
    for (const char* key : {"\"fill\":[[", "\"map\":[[", "\"bordered\":[[", "\"vertices\":[[",
                            "\"triangles\":[", "\"outlines\":[["}) {
        size_t found = dump.out.find(key, at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found;
    }
    EXPECT_EQ(dump.out.substr(dump.out.size() - 3), "]}\n");
    EXPECT_EQ(RunDump(options).out, dump.out); // same seed, same cave
}

TEST(CaveDump, ScreenSizeChangesTheGrid) {
    CaveDumpOptions options;
    options.seed = "x";
    options.screen = {1080, 2400};
    Dump dump = RunDump(options);
    ASSERT_EQ(dump.code, 0);
    EXPECT_EQ(dump.out.rfind("{\"width\":12,\"height\":25,", 0), 0u);
}

TEST(CaveDump, SceneFileIsRefusedClearlyForNow) {
    CaveDumpOptions options;
    options.sceneFile = "scene/game.toml";
    Dump dump = RunDump(options);
    EXPECT_NE(dump.code, 0);
    EXPECT_TRUE(dump.out.empty());
    EXPECT_NE(dump.err.find("scene/game.toml"), std::string::npos);
}

TEST(CaveDump, ParsesScreenSizes) {
    struct Case {
        const char* text;
        bool ok;
        Vec2i size;
    };
    for (const Case& c : {Case{"1080x1920", true, {1080, 1920}}, Case{"540X960", true, {540, 960}},
                          Case{"1080", false, {}}, Case{"0x100", false, {}},
                          Case{"-5x100", false, {}}, Case{"10x", false, {}},
                          Case{"10x20x30", false, {}}, Case{"axb", false, {}}}) {
        Vec2i size{7, 7};
        EXPECT_EQ(ParseScreenSize(c.text, size), c.ok) << c.text;
        EXPECT_EQ(size, (c.ok ? c.size : Vec2i{7, 7})) << c.text;
    }
}
} // namespace
