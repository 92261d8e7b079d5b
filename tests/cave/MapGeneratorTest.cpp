#include "CaveTestGrids.hpp"

#include "engine/TestScene.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/cave/MeshGenerator.hpp"

#include <gtest/gtest.h>

namespace {
// The expected squareSize equals screen width over height in each case, so going from orthographic
// size 5 to 10 gives more cells, not larger ones. Rows are ceil(2 * orthographicSize / squareSize)
// + 2 and columns are ceil(rows * squareSize): for 1080 x 1920 at size 5, ceil(17.8) + 2 = 20 rows
// and ceil(11.25) = 12 columns.
struct SizingCase {
    Vec2i screen;
    float orthographicSize;
    int width, height;
    float squareSize;
};

TEST(MapGeneratorSizing, FollowsCameraAndScreen) {
    const SizingCase cases[] = {
        {{1080, 1920}, 5, 12, 20, 0.5625f},
        {{1080, 2400}, 5, 12, 25, 0.45f},  // ceil(22.2) + 2 rows, ceil(11.25) columns
        {{1000, 1000}, 5, 12, 12, 1.0f},   // square screen: 10 + 2 each way
        {{540, 960}, 10, 22, 38, 0.5625f}, // ceil(35.6) + 2 rows, ceil(21.375) columns
    };
    for (const SizingCase& c : cases) {
        MapGenerator generator;
        generator.Setup(c.orthographicSize, c.screen);
        EXPECT_EQ(generator.width, c.width) << c.screen.x << "x" << c.screen.y;
        EXPECT_EQ(generator.height, c.height) << c.screen.x << "x" << c.screen.y;
        EXPECT_FLOAT_EQ(generator.squareSize, c.squareSize);
    }
}

TEST(MapGeneratorSizing, ZonesWidenTheSafeZoneByOneCell) {
    MapGenerator generator;
    generator.widthSafeZone = {0.25f, 0.75f};
    generator.heightSafeZone = {0.5f, 0.5f};
    generator.openZoneScale = 1;      // the open zone is the whole safe zone
    generator.Setup(5, {1080, 1920}); // 12 x 20
    // Each bound is the fraction times the cell count, moved out by one: 0.25 * 12 - 1 = 2 and
    // 0.75 * 12 + 1 = 10. The height fractions coincide, so 10 - 1 and 10 + 1 leave just row 10
    // between them.
    EXPECT_EQ(generator.widthZone, (FloatRange{2, 10}));
    EXPECT_EQ(generator.heightZone, (FloatRange{9, 11}));
    // Strict on both ends.
    EXPECT_FALSE(generator.InWidthZone(2));
    EXPECT_TRUE(generator.InWidthZone(3));
    EXPECT_TRUE(generator.InWidthZone(9));
    EXPECT_FALSE(generator.InWidthZone(10));
    EXPECT_FALSE(generator.InHeightZone(9));
    EXPECT_TRUE(generator.InHeightZone(10));
    EXPECT_FALSE(generator.InHeightZone(11));
}

TEST(MapGeneratorSizing, TheOpenZoneMayBeASmallerPartOfTheSafeZone) {
    MapGenerator generator;
    generator.widthSafeZone = {0.25f, 0.75f};
    generator.heightSafeZone = {0.2f, 0.8f};
    generator.openZoneScale = 0.5f;
    generator.Setup(5, {1080, 1920}); // 12 x 20
    // Halved about the centre: width 0.375..0.625 of 12, height 0.35..0.65 of 20.
    EXPECT_EQ(generator.widthZone, (FloatRange{3.5f, 8.5f}));
    // 0.35 * 20 - 1 and 0.65 * 20 + 1. These fractions have no exact float form, unlike the
    // width's 0.375 and 0.625, hence the tolerance.
    EXPECT_NEAR(generator.heightZone.x, 6, 1e-5f);
    EXPECT_NEAR(generator.heightZone.y, 14, 1e-5f);
    EXPECT_EQ(generator.widthSafeZone, (FloatRange{0.25f, 0.75f})) << "the spawner's zone stays";
    // A whole open zone is the safe zone to the last bit, so caves stay as they were.
    generator.openZoneScale = 1;
    generator.SetGridSize(12, 25);
    // Exact comparison on purpose: the expectation repeats the plain formula, so scaling by 1 must
    // not add even a rounding step. SetGridSize alone is enough to recompute the zones after the
    // scale changes.
    EXPECT_EQ(generator.heightZone.x, 0.2f * 25.0f - 1);
    EXPECT_EQ(generator.heightZone.y, 0.8f * 25.0f + 1);
    // Scale 0 shrinks the zone to its centre, but the one-cell margin remains: columns 5 to 7 and
    // rows 9 to 11, both exclusive, so cell (6, 10) stays open.
    generator.openZoneScale = 0;
    generator.SetGridSize(12, 20);
    EXPECT_TRUE(generator.InWidthZone(6)) << "the start is open whatever the scale";
    EXPECT_TRUE(generator.InHeightZone(10));
}

TEST(MapGeneratorSizing, BadScreenFallsBackToPortrait) {
    LogCapture log;
    MapGenerator generator;
    generator.Setup(5, {0, 0});
    // The same 12 x 20 grid that a 1080 x 1920 screen gives at this size. The fallback must also
    // leave a log line.
    EXPECT_EQ(generator.width, 12);
    EXPECT_EQ(generator.height, 20);
    EXPECT_FALSE(log.lines().empty());
}

// A generator on a small grid with a fixed seed, filled once.
struct FillFixture : ::testing::Test {
    MapGenerator generator;
    // Takes whatever fields the test has set so far. The size comes first because the fill depends
    // on the zones computed from it. No smoothing follows, so the map holds the raw fill, and a
    // test may change a field and call this again.
    void Fill(int w, int h) {
        generator.useRandomSeed = false;
        generator.SetGridSize(w, h);
        generator.RandomFillMap();
    }
};

TEST_F(FillFixture, FrameIsWallEvenInsideTheSafeZone) {
    generator.sideFiller = 0;
    generator.topFiller = 0;
    generator.widthSafeZone = {0, 1};
    generator.heightSafeZone = {0, 1};
    // At 100 percent chance alone would fill the grid, so the floor in the picture can come from
    // the zone only, and the walls round it show that the frame outranks the zone.
    generator.randomFillPercent = 100;
    Fill(6, 5);
    EXPECT_EQ(RowsFromGrid(generator.map), (std::vector<std::string>{
                                               "######",
                                               "#....#",
                                               "#....#",
                                               "#....#",
                                               "######",
                                           }));
}

TEST_F(FillFixture, MarginsUseSideFillerBelowAndTopFillerAbove) {
    generator.sideFiller = 1;
    generator.topFiller = 2;
    generator.widthSafeZone = {0, 1};
    generator.heightSafeZone = {0, 1};
    // The fillers add to the one-cell frame: 1 + 1 columns on each side, 1 + 1 rows at the bottom
    // and 1 + 2 at the top. That leaves columns 2 to 4 and rows 2 to 5 open, so the margins
    // outrank the zone too.
    Fill(7, 9);
    EXPECT_EQ(RowsFromGrid(generator.map), (std::vector<std::string>{
                                               "#######",
                                               "#######",
                                               "#######",
                                               "##...##",
                                               "##...##",
                                               "##...##",
                                               "##...##",
                                               "#######",
                                               "#######",
                                           }));
}

TEST_F(FillFixture, FillPercentDecidesTheCellsOutsideFrameAndZone) {
    generator.widthSafeZone = {0.5f, 0.5f};
    generator.heightSafeZone = {0.5f, 0.5f}; // zone: column 3 and row 3 of 6 x 6
    generator.topFiller = 0;
    generator.randomFillPercent = 100;
    Fill(6, 6);
    EXPECT_EQ(RowsFromGrid(generator.map),
              (std::vector<std::string>{"######", "######", "###.##", "######", "######", "######"}));
    // With no chance of wall only the frame is left, and nothing may survive from the previous
    // fill.
    generator.randomFillPercent = 0;
    Fill(6, 6);
    EXPECT_EQ(RowsFromGrid(generator.map),
              (std::vector<std::string>{"######", "#....#", "#....#", "#....#", "#....#", "######"}));
}

TEST_F(FillFixture, SameSeedSameGridOnEveryBuild) {
    generator.topFiller = 0;
    generator.widthSafeZone = {0.5f, 0.5f};
    generator.heightSafeZone = {0.5f, 0.5f};
    generator.randomFillPercent = 50;
    generator.seed = "bitcave";
    Fill(10, 8);
    // Fixed by the documented hash, the generator and its range mapping, not by the library.
    const std::vector<std::string> expected = {
        "##########", "###...####", "#.###....#", "###.#.#.##",
        "#...#.####", "###.#..###", "#.#..##..#", "##########",
    };
    EXPECT_EQ(RowsFromGrid(generator.map), expected);
    CaveGrid first = generator.map;
    // The fill must restart its random sequence from the seed text each time; carrying on from the
    // last state would give a different grid here.
    Fill(10, 8);
    EXPECT_EQ(generator.map, first);
    generator.seed = "bitcave2";
    Fill(10, 8);
    EXPECT_NE(generator.map, first);
}

TEST(MapGeneratorSmoothing, WorksInPlace) {
    MapGenerator generator;
    generator.SetGridSize(4, 4);
    generator.map = GridFromRows({"....", "....", "#...", "...."});
    // Column 0 first: (0,0) sees five outside walls and becomes wall; (0,1) then counts it
    // and keeps its wall (4); (1,0) sees both and becomes wall (5). With a second buffer
    // (0,1) and (1,0) would have become floor.
    generator.SmoothMap();
    // The top row shows the tie rule as well: (0,3) has five outside walls and becomes wall, then
    // (1,3) counts three outside plus that one, exactly four, and keeps its floor.
    EXPECT_EQ(RowsFromGrid(generator.map), (std::vector<std::string>{
                                               "#..#",
                                               "....",
                                               "#...",
                                               "##.#",
                                           }));
}

// The rule's neighbour count, cell by cell: outside the grid is wall.
int SurroundingWalls(const CaveGrid& map, int gridX, int gridY) {
    int count = 0;
    for (int x = gridX - 1; x <= gridX + 1; ++x)
        for (int y = gridY - 1; y <= gridY + 1; ++y)
            if (x != gridX || y != gridY) count += map.Contains(x, y) ? map(x, y) : 1;
    return count;
}

// The smoothing pass works a column at a time (long columns in several steps); it must match
// the rule applied cell by cell in place: more than four walls round a cell make it wall,
// fewer floor, four leave it. Columns shorter, as long as and longer than a step.
TEST(MapGeneratorSmoothing, MatchesTheRuleCellByCell) {
    for (int height : {1, 2, 7, 63, 64, 65, 127, 128, 130, 201}) {
        for (int percent : {0, 30, 46, 60, 100}) {
            MapGenerator generator, expected;
            generator.SetGridSize(9, height);
            generator.map = RandomGrid(9, height, percent, uint64_t(height * 101 + percent), 0);
            expected.map = generator.map;
            for (int pass = 0; pass < 3; ++pass) {
                generator.SmoothMap();
                for (int x = 0; x < 9; ++x)
                    for (int y = 0; y < height; ++y) {
                        int walls = SurroundingWalls(expected.map, x, y);
                        if (walls > 4)
                            expected.map(x, y) = 1;
                        else if (walls < 4)
                            expected.map(x, y) = 0;
                    }
                ASSERT_EQ(generator.map, expected.map)
                    << "height " << height << ", " << percent << "% walls, pass " << pass;
            }
        }
    }
}

TEST(MapGeneratorSmoothing, CountsOutsideCellsAsWall) {
    MapGenerator generator;
    generator.SetGridSize(3, 3);
    generator.map = CaveGrid(3, 3);
    generator.SmoothMap();
    // A corner sees five cells outside the grid; an edge cell three, and its corner neighbour
    // when that turned first; the centre only the cells of the grid.
    EXPECT_EQ(RowsFromGrid(generator.map), (std::vector<std::string>{"#.#", "...", "#.#"}));
    generator.map = CaveGrid(3, 3, 1);
    generator.SmoothMap();
    EXPECT_EQ(generator.map, CaveGrid(3, 3, 1));
}

TEST(MapGeneratorGenerate, PadsWithBorderAndMeshes) {
    StandaloneCave cave;
    // The names bind by position to StandaloneCave's members, so they must follow their
    // declaration order: mesh, generator, trace.
    auto& [mesher, generator, trace] = cave;
    generator.borderSize = 3;
    generator.smoothness = 0; // the raw fill is meshed
    generator.Setup(5, {1080, 1920});
    generator.GenerateMap();
    EXPECT_EQ(trace.smoothed, trace.fill);
    EXPECT_EQ(generator.map, trace.fill);
    // Three border cells on each side: 12 + 6 columns and 20 + 6 rows. The map itself keeps its
    // unpadded size, so map cell (0,0) lands at (3,3).
    ASSERT_EQ(trace.bordered.width(), 18);
    ASSERT_EQ(trace.bordered.height(), 26);
    for (int x = 0; x < 18; ++x)
        for (int y = 0; y < 26; ++y) {
            bool inside = x >= 3 && x < 15 && y >= 3 && y < 23;
            EXPECT_EQ(trace.bordered(x, y), inside ? generator.map(x - 3, y - 3) : 1);
        }
    EXPECT_FALSE(mesher.triangles.empty());
    EXPECT_FALSE(mesher.outlines.empty());
}

TEST(MapGeneratorGenerate, RandomSeedIsTheGameClock) {
    TestScene t;
    Node& cave = t.scene->CreateNode("Cave");
    cave.AddComponent<MeshGenerator>();
    MapGenerator& generator = cave.AddComponent<MapGenerator>();
    generator.useRandomSeed = true;
    generator.Setup();
    ASSERT_NE(generator.meshGen, nullptr);
    t.engine.mutableTime().time = 12.5;
    generator.GenerateMap();
    EXPECT_EQ(generator.seed, "12.5");
    CaveGrid first = generator.map;
    generator.useRandomSeed = false; // the same text again gives the same cave
    generator.GenerateMap();
    EXPECT_EQ(generator.map, first);
}
// Smoothing may close a forced floor too small to hold; the creature's start is opened again
// after it, so every cave has floor round the creature and walls round that floor.
TEST(MapGeneratorStart, TheStartIsFloorAfterSmoothingWhateverTheTuning) {
    struct Case {
        const char* what;
        float fill;
        FloatRange widthZone, heightZone;
        float openZoneScale;
        int smoothness, sideFiller, topFiller;
        float view;
        Vec2i screen;
        Vec2 start;
        bool cutsFrame; // a frame over the start: opened anyway, and logged
    };
    const Case cases[] = {
        {"shipped", 46, {0.25f, 0.75f}, {0.2f, 0.8f}, 0.7f, 4, 0, 1, 5, {1080, 1920}, {}, false},
        {"one forced cell in rock",
         100,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         1,
         4,
         0,
         1,
         5,
         {1080, 1920},
         {},
         false},
        {"no forced floor, long smoothing",
         70,
         {0.25f, 0.75f},
         {0.2f, 0.8f},
         0,
         20,
         0,
         1,
         5,
         {1080, 2400},
         {},
         false},
        {"zone away from the start",
         100,
         {0.05f, 0.2f},
         {0.2f, 0.8f},
         1,
         4,
         0,
         1,
         5,
         {768, 1024},
         {},
         false},
        {"start off the centre",
         100,
         {0.25f, 0.75f},
         {0.2f, 0.8f},
         0.7f,
         4,
         0,
         1,
         5,
         {1080, 1920},
         {1.0f, -3.0f},
         false},
        {"an odd grid", 100, {0.5f, 0.5f}, {0.5f, 0.5f}, 1, 4, 0, 1, 5, {1000, 1000}, {}, false},
        {"a tiny view",
         46,
         {0.25f, 0.75f},
         {0.2f, 0.8f},
         0.7f,
         4,
         0,
         1,
         0.5f,
         {1080, 1920},
         {},
         true},
        {"a wide landscape window",
         100,
         {0.25f, 0.75f},
         {0.2f, 0.8f},
         0.7f,
         4,
         0,
         1,
         5,
         {4000, 1000},
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandaloneCave cave;
        auto& [mesh, generator, trace] = cave;
        generator.randomFillPercent = c.fill;
        generator.widthSafeZone = c.widthZone;
        generator.heightSafeZone = c.heightZone;
        generator.openZoneScale = c.openZoneScale;
        generator.smoothness = c.smoothness;
        generator.sideFiller = c.sideFiller;
        generator.topFiller = c.topFiller;
        generator.start = &c.start;
        generator.Setup(c.view, c.screen);
        for (const char* seed : {"a", "b", "c"}) {
            generator.seed = seed;
            LogCapture log;
            generator.GenerateMap();
            const MapGenerator::CellSpan start = generator.StartCells();
            ASSERT_FALSE(start.empty());
            for (int x = start.x0; x <= start.x1; ++x)
                for (int y = start.y0; y <= start.y1; ++y)
                    EXPECT_EQ(generator.map(x, y), 0) << x << ", " << y;
            EXPECT_FALSE(mesh.CircleTouchesCave(c.start, 0.16f)) << "room for the creature";
            EXPECT_FALSE(mesh.wallPaths.empty()) << "walls round it";
            EXPECT_EQ(log.Contains("covers the creature's start"), c.cutsFrame);
        }
    }
}
} // namespace
