/*
 * Runs the cave dump inside the test process on string streams and checks its exit code, its JSON
 * and its error text. RunDump passes a set of options to RunCaveDump; the other helpers compare
 * how the output opens or write a scene file for the tool to read. Caves whose output is compared
 * have a fixed seed, given in the options or in the scene.
 */
#include "tools/CaveDump.hpp"

#include "engine/Log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// The dump succeeded and its output opens with `head`.
void ExpectOpensWith(const Dump& dump, const std::string& head) {
    // A failed ASSERT ends only this helper, not the test that called it.
    ASSERT_EQ(dump.code, 0) << dump.err;
    EXPECT_EQ(dump.out.substr(0, head.size()), head);
}

TEST(CaveDump, PrintsTheCaveAsOneObject) {
    CaveDumpOptions options;
    // The quotes in the seed must come out escaped, or the output would not be valid JSON.
    options.seed = "glow \"worm\"";
    LogCapture log;
    Dump dump = RunDump(options);
    for (auto& line : log.lines())
        EXPECT_EQ(line.level, LogLevel::Info) << "a plain dump warns of nothing: " << line.text;
    ExpectOpensWith(dump, "{\"width\":12,\"height\":20,\"borderSize\":2,\"smoothness\":4,"
                          "\"squareSize\":0.5625,\"seed\":\"glow \\\"worm\\\"\",");
    // Each search starts where the last key was found, so the keys must also come in this order.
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
    // Cells shrink as the screen grows taller: 1080 / 2400 = 0.45, and a view 10 units high needs
    // 10 / 0.45 = 22.2, so 23 rows, plus 2 makes 25.
    options.screen = {1080, 2400};
    ExpectOpensWith(RunDump(options), "{\"width\":12,\"height\":25,");
}

// A scene file in the test's scratch folder.
std::string WriteScene(const std::string& name, const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / name;
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(path) << text;
    return path.string();
}

TEST(CaveDump, ReadsTheScenesCaveTables) {
    CaveDumpOptions options;
    // An orthographicSize of 4 makes the view 8 units high: 8 / 0.5625 = 14.2, so 15 rows, plus 2
    // makes the 17 expected below.
    options.sceneFile = WriteScene("cave_dump_scene.toml", R"(
[MapGenerator]
borderSize = 3
smoothness = 2
seed = "from the scene"
useRandomSeed = false
[CameraMaster]
orthographicSize = 4
[GameMaster]
pcTestMode = false
)");
    ExpectOpensWith(RunDump(options),
                    "{\"width\":10,\"height\":17,\"borderSize\":3,\"smoothness\":2,"
                    "\"squareSize\":0.5625,\"seed\":\"from the scene\",");
}

TEST(CaveDump, BadSceneFilesAreNamedAndNothingIsPrinted) {
    struct Case {
        std::string file, text, message;
    };
    const Case cases[] = {
        {"cave_dump_missing.toml", "", "cannot open"},
        {"cave_dump_range.toml", "[MapGenerator]\nrandomFillPercent = 120\n",
         "MapGenerator.randomFillPercent: must be between 0 and 100"},
        {"cave_dump_key.toml", "[MapGenerator]\nsmoothnes = 2\n", "MapGenerator.smoothnes"},
        {"cave_dump_table.toml", "[MapGenerater]\n", "MapGenerater: unknown table"},
    };
    for (const Case& c : cases) {
        CaveDumpOptions options;
        // An empty text means no file is written, and the path points into a folder that does not
        // exist.
        options.sceneFile = c.text.empty() ? "/nonexistent/" + c.file : WriteScene(c.file, c.text);
        Dump dump = RunDump(options);
        EXPECT_EQ(dump.code, 2) << c.file;
        EXPECT_TRUE(dump.out.empty()) << c.file;
        EXPECT_NE(dump.err.find(c.message), std::string::npos) << dump.err;
    }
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
        // Starting from 7 x 7 shows that a rejected text leaves the caller's size untouched.
        Vec2i size{7, 7};
        EXPECT_EQ(ParseScreenSize(c.text, size), c.ok) << c.text;
        EXPECT_EQ(size, (c.ok ? c.size : Vec2i{7, 7})) << c.text;
    }
}
} // namespace
