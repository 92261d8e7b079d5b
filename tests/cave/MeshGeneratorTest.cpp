#include "CaveTestGrids.hpp"

#include "game/cave/MeshGenerator.hpp"

#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {
using ::testing::ElementsAre;

std::vector<int> Configurations(const MeshGenerator& mesh) {
    std::vector<int> out;
    for (int x = 0; x < mesh.squareGrid.countX(); ++x)
        for (int y = 0; y < mesh.squareGrid.countY(); ++y)
            out.push_back(mesh.squareGrid.configuration(x, y));
    return out;
}

TEST(MeshGenerator, GridWithoutWallsIsEmpty) {
    MeshGenerator mesh;
    mesh.GenerateMesh(CaveGrid(5, 4), 1);
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.triangles.empty());
    EXPECT_EQ(mesh.triangleDictionary.size(), 0u);
    EXPECT_TRUE(mesh.outlines.empty());
}

TEST(MeshGenerator, SolidGridIsTwoTrianglesPerSquareAllChecked) {
    MeshGenerator mesh;
    mesh.GenerateMesh(CaveGrid(3, 3, 1), 1);
    EXPECT_EQ(Configurations(mesh), (std::vector<int>{15, 15, 15, 15}));
    EXPECT_EQ(mesh.vertices.size(), 9u);
    EXPECT_EQ(mesh.triangles.size(), 8u * 3);
    EXPECT_EQ(mesh.checkedVertices.size(), 9u);
    EXPECT_TRUE(mesh.outlines.empty());
}

TEST(MeshGenerator, LoneWallCellIsADiamond) {
    MeshGenerator mesh;
    mesh.GenerateMesh(GridFromRows({"...", ".#.", "..."}), 1);
    // Squares visited column by column: lower left, upper left, lower right, upper right.
    EXPECT_EQ(Configurations(mesh), (std::vector<int>{4, 2, 8, 1}));
    // The wall node and the four midpoints round it, welded.
    ASSERT_EQ(mesh.vertices.size(), 5u);
    EXPECT_EQ(mesh.vertices[0], Vec3(0, 0, 0));
    EXPECT_EQ(mesh.vertices[1], Vec3(0, -0.5f, 0));
    EXPECT_EQ(mesh.vertices[2], Vec3(-0.5f, 0, 0));
    EXPECT_EQ(mesh.vertices[3], Vec3(0, 0.5f, 0));
    EXPECT_EQ(mesh.vertices[4], Vec3(0.5f, 0, 0));
    EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 4, 1, 3, 4, 0}));
    ASSERT_EQ(mesh.outlines.size(), 1u);
    EXPECT_THAT(mesh.outlines[0], ElementsAre(1, 2, 3, 4, 1));
    EXPECT_EQ(mesh.checkedVertices.size(), 4u); // the outline's; no solid square
    // u runs 0..10 across the grid; the centre column is halfway.
    EXPECT_FLOAT_EQ(mesh.uvs[0].x, 5);
    EXPECT_FLOAT_EQ(mesh.uvs[2].x, 2.5f);
    EXPECT_FLOAT_EQ(mesh.uvs[3].y, 7.5f);
}

TEST(MeshGenerator, DiagonalCornersJoinIntoOnePolygon) {
    struct Case {
        std::vector<std::string> rows;
        int configuration;
    };
    for (const Case& c : {Case{{".#", "#."}, 5}, Case{{"#.", ".#"}, 10}}) {
        MeshGenerator mesh;
        mesh.GenerateMesh(GridFromRows(c.rows), 1);
        EXPECT_EQ(Configurations(mesh), (std::vector<int>{c.configuration}));
        EXPECT_EQ(mesh.vertices.size(), 6u);
        EXPECT_EQ(mesh.triangles.size(), 4u * 3); // a fan over six points
        ASSERT_EQ(mesh.outlines.size(), 1u) << c.configuration;
        EXPECT_EQ(mesh.outlines[0].size(), 7u);
    }
}

TEST(MeshGenerator, EveryConfigurationWindsClockwiseAndWelds) {
    // All sixteen corner patterns of one square, each alone.
    for (int configuration = 1; configuration < 16; ++configuration) {
        CaveGrid grid(2, 2);
        grid(0, 1) = (configuration & 8) != 0;
        grid(1, 1) = (configuration & 4) != 0;
        grid(1, 0) = (configuration & 2) != 0;
        grid(0, 0) = (configuration & 1) != 0;
        MeshGenerator mesh;
        mesh.GenerateMesh(grid, 2);
        EXPECT_EQ(Configurations(mesh), (std::vector<int>{configuration}));
        for (size_t t = 0; t < mesh.triangles.size() / 3; ++t)
            EXPECT_LT(SignedArea2(mesh, t), 0) << configuration;
        for (size_t i = 0; i < mesh.vertices.size(); ++i)
            for (size_t j = i + 1; j < mesh.vertices.size(); ++j)
                EXPECT_NE(mesh.vertices[i], mesh.vertices[j]) << configuration;
    }
}

TEST(MeshGenerator, DictionaryHoldsEachTriangleUnderItsThreeVertices) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        MeshGenerator mesh;
        mesh.GenerateMesh(RandomGrid(24, 30, 50, seed, 2 + int(seed % 2)), 0.5f);
        size_t stored = 0;
        for (size_t v = 0; v < mesh.vertices.size(); ++v) {
            ASSERT_TRUE(mesh.triangleDictionary.Contains(int(v))) << v;
            for (const auto& triangle : mesh.triangleDictionary[int(v)]) {
                EXPECT_TRUE(triangle.Contains(int(v)));
                ++stored;
            }
        }
        EXPECT_EQ(stored, mesh.triangles.size()); // three entries per triangle
        for (size_t t = 0; t < mesh.triangles.size() / 3; ++t)
            ASSERT_LT(SignedArea2(mesh, t), 0) << "triangle " << t;
    }
}

// Texture coordinates: ten repeats across the grid, each exactly what InverseLerp gives (the
// mesher works them out several at a time), odd sizes and odd vertex counts included.
TEST(MeshGenerator, UvsAreTenRepeatsAcrossTheGrid) {
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        const CaveGrid grid = RandomGrid(17 + int(seed), 23, 45, seed, 2);
        MeshGenerator mesh;
        mesh.GenerateMesh(grid, 0.37f);
        const float halfX = float(grid.width() / 2) * 0.37f,
                    halfY = float(grid.height() / 2) * 0.37f;
        ASSERT_EQ(mesh.uvs.size(), mesh.vertices.size());
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const Vec2 want{10 * InverseLerp(-halfX, halfX, mesh.vertices[i].x),
                            10 * InverseLerp(-halfY, halfY, mesh.vertices[i].y)};
            ASSERT_TRUE(std::memcmp(&mesh.uvs[i], &want, sizeof want) == 0)
                << "vertex " << i << ": " << mesh.uvs[i].x << "," << mesh.uvs[i].y;
        }
    }
}

TEST(MeshGenerator, NextGenerationStartsClean) {
    MeshGenerator mesh;
    mesh.GenerateMesh(RandomGrid(20, 20, 50, 7, 2), 1);
    mesh.GenerateMesh(GridFromRows({"...", ".#.", "..."}), 1);
    EXPECT_EQ(mesh.vertices.size(), 5u);
    EXPECT_EQ(mesh.triangleDictionary.size(), 5u);
    EXPECT_FALSE(mesh.triangleDictionary.Contains(5));
    EXPECT_EQ(mesh.outlines.size(), 1u);
    EXPECT_EQ(mesh.checkedVertices.size(), 4u);
}
} // namespace

// The dictionary keeps each key's triangles in the order they were added, also for a triangle
// added under a vertex it does not have, or twice under the same one, and after a clear.
TEST(MeshGeneratorDictionary, KeepsAddOrderPerKeyWhateverTheKeys) {
    using T = MeshGenerator::Triangle;
    MeshGenerator::TriangleDictionary d;
    const T t0(5, 1, 2, 0), t1(5, 3, 4, 1);
    for (int round = 0; round < 2; ++round) {
        d.Clear();
        d.Add(5, t0);
        d.Add(1, t0);
        d.Add(5, t1);
        d.Add(9, t0); // not one of its corners
        d.Add(5, t0); // again
        d.Add(-1, t1);
        auto list = [&](int key) { return std::vector<T>(d[key].begin(), d[key].end()); };
        EXPECT_EQ(list(5), (std::vector<T>{t0, t1, t0}));
        EXPECT_EQ(list(1), (std::vector<T>{t0}));
        EXPECT_EQ(list(9), (std::vector<T>{t0}));
        EXPECT_TRUE(list(2).empty());
        EXPECT_TRUE(list(100).empty());
        EXPECT_EQ(d.size(), 3u);
        d.Add(2, t0); // after a look-up
        EXPECT_EQ(list(2), (std::vector<T>{t0}));
        EXPECT_EQ(d.size(), 4u);
        std::vector<T> many; // more than a vertex usually has
        for (int i = 0; i < 9; ++i) {
            many.push_back(T(7, 100 + i, 200 + i, 10 + i));
            d.Add(7, many.back());
        }
        EXPECT_EQ(list(7), many);
        EXPECT_EQ(list(5), (std::vector<T>{t0, t1, t0}));
    }
}
