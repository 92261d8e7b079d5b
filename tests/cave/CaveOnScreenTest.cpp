// Every rock edge a creature can reach is drawn, below the top bar, on every phone shape: read
// from the cave dump (the cave and the camera's fitted view) over a table of screens and seeds.
#include "game/cave/CameraMaster.hpp"
#include "tools/CaveDump.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

namespace {
// The cave a dump draws sits in the middle of the free band, whatever part of its reach it fills:
// the box round its outlines centred on the band's, within half a cell.
TEST(CaveOnScreen, EachCaveSitsInTheMiddleOfTheFreeBand) {
    for (Vec2i screen : {Vec2i{1080, 2400}, Vec2i{768, 1024}, Vec2i{540, 960}}) {
        for (int seed = 0; seed < 6; ++seed) {
            CaveDumpOptions options;
            options.screen = screen;
            options.seed = "centred " + std::to_string(seed);
            std::ostringstream out, err;
            ASSERT_EQ(RunCaveDump(options, out, err), 0) << err.str();
            const std::string json = out.str();
            const std::vector<double> band = NumbersOf(json, "freeBand");
            const std::vector<double> vertices = NumbersOf(json, "vertices");
            const double cell = NumbersOf(json, "squareSize").at(0);
            double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
            for (double index : NumbersOf(json, "outlines"))
                for (int axis = 0; axis < 2; ++axis) {
                    const double v = vertices.at(2 * size_t(index) + size_t(axis));
                    lo[axis] = std::min(lo[axis], v);
                    hi[axis] = std::max(hi[axis], v);
                }
            ASSERT_EQ(band.size(), 4u);
            for (int axis = 0; axis < 2; ++axis)
                EXPECT_NEAR((lo[axis] + hi[axis]) / 2, (band[axis] + band[axis + 2]) / 2, cell / 2)
                    << screen.x << "x" << screen.y << " seed " << seed << (axis ? " y" : " x");
        }
    }
}

// A notch deeper than the camera's own share of the screen pushes the cave down by it.
TEST(CaveOnScreen, TheScreensOwnSafeAreaKeepsTheCaveClear) {
    CameraMaster camera;
    const Vec2i phone{1170, 2532};
    const CaveInsets plain = camera.Insets(phone);
    const CaveInsets notched = camera.Insets(phone, {141, 0, 102, 0});
    const float bar = camera.topBarHeight * 1170.0f / camera.referenceWidth / 2532.0f;
    EXPECT_NEAR(plain.top, bar + camera.safeAreaTop, 1e-6);
    EXPECT_NEAR(notched.top, bar + 141.0f / 2532.0f, 1e-6);
    EXPECT_NEAR(notched.bottom, 102.0f / 2532.0f, 1e-6);
    EXPECT_NEAR(notched.side, camera.sideMargin, 1e-6);
    const CaveInsets small = camera.Insets(phone, {10, 0, 5, 0}); // under the fractions: kept
    EXPECT_NEAR(small.top, plain.top, 1e-6);
    EXPECT_NEAR(small.bottom, plain.bottom, 1e-6);
}
} // namespace
