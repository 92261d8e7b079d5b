// Every rock edge a creature can reach is drawn, below the top bar, on every phone shape: read
// from the cave dump (the cave and the camera's fitted view) over a table of screens and seeds.
#include "tools/CaveDump.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Every number of the JSON value that follows `"key":`, in order (nesting flattened).
std::vector<double> NumbersOf(const std::string& json, const std::string& key) {
    std::vector<double> numbers;
    size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return numbers;
    at += key.size() + 3;
    int depth = 0;
    for (size_t i = at; i < json.size(); ++i) {
        char c = json[i];
        if (c == '[' || c == '{') ++depth;
        else if (c == ']' || c == '}') {
            if (--depth <= 0) break;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            char* end = nullptr;
            numbers.push_back(std::strtod(json.c_str() + i, &end));
            i = size_t(end - json.c_str()) - 1;
            if (depth == 0) break;
        }
    }
    return numbers;
}

struct Screen {
    int w, h;
    const char* name;
};

TEST(CaveOnScreen, ReachableRockLiesInsideTheFreeBandOfEveryScreen) {
    const Screen screens[] = {
        {768, 1024, "3:4"},     {1536, 2048, "3:4 large"}, {720, 1280, "9:16"},
        {540, 960, "9:16 small"}, {1080, 1920, "9:16"},    {1080, 2160, "9:18"},
        {1080, 2340, "9:19.5"}, {1080, 2400, "9:20"},      {1440, 3200, "9:20 large"},
        {1080, 2520, "9:21"},   {600, 1400, "9:21 small"},
    };
    for (const Screen& screen : screens) {
        for (int seed = 0; seed < 6; ++seed) {
            CaveDumpOptions options;
            options.screen = {screen.w, screen.h};
            options.seed = "on screen " + std::to_string(seed);
            std::ostringstream out, err;
            ASSERT_EQ(RunCaveDump(options, out, err), 0) << err.str();
            const std::string json = out.str();
            std::vector<double> visible = NumbersOf(json, "visible");
            std::vector<double> band = NumbersOf(json, "freeBand");
            std::vector<double> vertices = NumbersOf(json, "vertices");
            std::vector<double> outlines = NumbersOf(json, "outlines");
            ASSERT_EQ(visible.size(), 4u);
            ASSERT_EQ(band.size(), 4u);
            ASSERT_FALSE(outlines.empty()) << screen.name;
            // The band is inside what the camera shows, and holds the top bar above it.
            EXPECT_GE(band[0], visible[0]);
            EXPECT_GE(band[1], visible[1]);
            EXPECT_LE(band[2], visible[2]);
            EXPECT_LT(band[3], visible[3] - 0.05 * (visible[3] - visible[1])) << screen.name;
            const double slack = 1e-4;
            int outside = 0;
            for (double index : outlines) {
                size_t v = size_t(index);
                ASSERT_LT(2 * v + 1, vertices.size());
                double x = vertices[2 * v], y = vertices[2 * v + 1];
                bool in = x >= band[0] - slack && y >= band[1] - slack && x <= band[2] + slack &&
                          y <= band[3] + slack;
                if (!in && outside++ < 3)
                    ADD_FAILURE() << screen.w << "x" << screen.h << " seed " << seed
                                  << ": rock edge at (" << x << ", " << y
                                  << ") outside the free band";
            }
            EXPECT_EQ(outside, 0) << screen.name;
        }
    }
}
} // namespace
