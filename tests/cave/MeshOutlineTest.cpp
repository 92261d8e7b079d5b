/*
 * Checks the outlines the mesher traces between wall and floor against edge counts taken
 * independently from its triangle list. An edge held by one triangle is a boundary, so each
 * outline step has to be such an edge, and boundary edges away from solid rock have to be on some
 * outline. Random and generated caves go through that shared check, while small drawn grids pin
 * exact outline counts, the warning at the rim and the extruded walls.
 */
#include "CaveTestGrids.hpp"

#include "engine/Log.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/cave/MeshGenerator.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace {
using Edge = std::pair<int, int>;
// Neighbouring triangles walk their shared edge in opposite directions; ordering the ends gives
// both the same key, so 7-3 and 3-7 count as {3, 7}.
Edge Key(int a, int b) {
    return a < b ? Edge{a, b} : Edge{b, a};
}

// How many triangles hold each edge, counted from the triangle list alone.
std::map<Edge, int> EdgeUse(const MeshGenerator& mesh) {
    // The modulo closes each triangle: corners 4, 9, 2 count the edges {4, 9}, {2, 9} and {2, 4}.
    // An inner edge ends at 2, a boundary edge at 1.
    std::map<Edge, int> use;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k)
            ++use[Key(mesh.triangles[t + size_t(k)], mesh.triangles[t + size_t(k + 1) % 3])];
    return use;
}

// Vertices that are corners of solid squares: inside the rock or on the grid's rim.
std::set<int> SolidCorners(const MeshGenerator& mesh) {
    std::set<int> out;
    for (int x = 0; x < mesh.squareGrid.countX(); ++x)
        for (int y = 0; y < mesh.squareGrid.countY(); ++y) {
            // Each corner that is wall sets one of the bits 8, 4, 2 and 1, so 15 means all four
            // are.
            if (mesh.squareGrid.configuration(x, y) != 15) continue;
            for (int corner : mesh.squareGrid.Corners(x, y))
                out.insert(corner);
        }
    return out;
}

// A failed ASSERT leaves only this function, so the calling test goes on to its next grid; the
// trace text tells which grid a failure belongs to.
void ExpectSoundOutlines(const MeshGenerator& mesh, const std::string& what) {
    SCOPED_TRACE(what);
    auto use = EdgeUse(mesh);
    std::set<int> seen;
    std::set<Edge> traced;
    for (const auto& outline : mesh.outlines) {
        // The first vertex is repeated at the end, so even a triangular loop has four entries.
        ASSERT_GE(outline.size(), 4u);
        EXPECT_EQ(outline.front(), outline.back()); // closed
        for (size_t i = 0; i + 1 < outline.size(); ++i) {
            Edge e = Key(outline[i], outline[i + 1]);
            // An edge that no triangle has is inserted here with count 0, which fails the check
            // and is then passed over by the n == 1 test below.
            EXPECT_EQ(use[e], 1) << "edge " << e.first << "-" << e.second;
            traced.insert(e);
            // The loop stops short of the closing repeat, so that one is no duplicate. The set
            // spans all outlines, so two outlines sharing a vertex fail as well.
            EXPECT_TRUE(seen.insert(outline[i]).second) << "vertex " << outline[i] << " twice";
        }
    }
    // And nothing is missed: every wall/floor edge off the solid rock is on an outline.
    std::set<int> solid = SolidCorners(mesh);
    for (const auto& [e, n] : use) {
        // The grid's outer rim also has edges used once, though no floor lies beyond them. Their
        // ends are corners of solid squares, which is what leaves them out.
        if (n == 1 && !solid.count(e.first) && !solid.count(e.second)) {
            EXPECT_TRUE(traced.count(e)) << "untraced edge " << e.first << "-" << e.second;
        }
    }
}

TEST(MeshOutlines, RandomGridsGiveClosedDisjointOutlines) {
    for (int ring = 2; ring <= 3; ++ring)
        for (int percent : {35, 50, 65})
            for (uint64_t seed = 1; seed <= 4; ++seed) {
                MeshGenerator mesh;
                mesh.GenerateMesh(RandomGrid(20, 26, percent, seed, ring), 0.5625f);
                ExpectSoundOutlines(mesh, "ring " + std::to_string(ring) + " percent " +
                                              std::to_string(percent) + " seed " +
                                              std::to_string(seed));
            }
}

TEST(MeshOutlines, GeneratedCavesGiveClosedDisjointOutlines) {
    for (const char* seed : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
        StandaloneCave cave;
        auto& [mesh, generator, trace] = cave;
        generator.seed = seed;
        generator.Setup(10, {1080, 1920}); // a larger cave, so islands occur
        generator.GenerateMap();
        // Without this, a cave with no outlines would pass the loops below with nothing compared.
        ASSERT_FALSE(mesh.outlines.empty());
        ExpectSoundOutlines(mesh, seed);
        // One collider path per outline, point for point.
        ASSERT_EQ(mesh.wallPaths.size(), mesh.outlines.size());
        for (size_t i = 0; i < mesh.outlines.size(); ++i) {
            ASSERT_EQ(mesh.wallPaths[i].size(), mesh.outlines[i].size());
            for (size_t k = 0; k < mesh.outlines[i].size(); ++k)
                EXPECT_EQ(mesh.wallPaths[i][k], mesh.vertices[size_t(mesh.outlines[i][k])].xy());
        }
    }
}

TEST(MeshOutlines, OneRoomWithoutIslandsIsOneOutline) {
    MeshGenerator mesh;
    // The right wall is only one cell thick beside the middle row, and the room still has to come
    // out as a single loop.
    mesh.GenerateMesh(GridFromRows({
                          "#######",
                          "#######",
                          "##...##",
                          "##....#",
                          "##...##",
                          "#######",
                          "#######",
                      }),
                      1);
    EXPECT_EQ(mesh.outlines.size(), 1u);
}

TEST(MeshOutlines, IslandAndSecondPocketEachGetAnOutline) {
    MeshGenerator mesh;
    // A single wall cell parts the pocket from the room in its row, so their boundaries must not
    // merge.
    mesh.GenerateMesh(GridFromRows({
                          "############",
                          "############",
                          "##.....#####",
                          "##..#..#####",
                          "##.....#..##",
                          "############",
                          "############",
                      }),
                      1);
    // The room, the island in it, and the pocket beside it.
    EXPECT_EQ(mesh.outlines.size(), 3u);
    EXPECT_EQ(mesh.wallPaths.size(), 3u);
}

TEST(MeshOutlines, OpenOutlineAtTheRimIsReported) {
    LogCapture log;
    MeshGenerator mesh;
    // One wall ring below and left, solid rock above and right: the rim walk runs into rock.
    mesh.GenerateMesh(GridFromRows({"######", "######", "#...##", "#...##", "######"}), 1);
    EXPECT_TRUE(log.Contains("open at the grid's rim"));
    log.Clear();
    // Two wall cells now surround the floor on every side, which makes every square along the rim
    // solid.
    mesh.GenerateMesh(GridFromRows({"######", "######", "##..##", "######", "######"}), 1);
    EXPECT_FALSE(log.Contains("open at the grid's rim"));
}

TEST(MeshOutlines, GeneratorPadsAtLeastOneBorderCell) {
    StandaloneCave cave;
    auto& [mesh, generator, trace] = cave;
    generator.borderSize = 0;
    generator.Setup(5, {1080, 1920});
    LogCapture log;
    generator.GenerateMap();
    // One cell on each side, although the border size asked for is 0.
    EXPECT_EQ(trace.bordered.width(), generator.width + 2);
    EXPECT_FALSE(log.Contains("open at the grid's rim"));
    ExpectSoundOutlines(mesh, "border 0");
}

TEST(MeshOutlines, WallMeshExtrudesEveryOutlineEdge) {
    MeshGenerator mesh;
    mesh.is2D = false;
    mesh.GenerateMesh(RandomGrid(16, 16, 45, 3, 2), 1);
    size_t edges = 0;
    for (const auto& outline : mesh.outlines)
        edges += outline.size() - 1;
    // Also guards the reads below, which need at least one outline and one quad.
    ASSERT_GT(edges, 0u);
    EXPECT_EQ(mesh.wallPaths.size(), mesh.outlines.size()) << "the walls still collide";
    // Quads share no vertices: a diamond outline with 5 entries has 4 edges, giving 16 vertices
    // and 24 indices.
    EXPECT_EQ(mesh.wallVertices.size(), 4 * edges);
    EXPECT_EQ(mesh.wallTriangles.size(), 2 * 3 * edges);
    // The first quad hangs wallHeight below its outline edge.
    const auto& first = mesh.outlines[0];
    EXPECT_EQ(mesh.wallVertices[0], mesh.vertices[size_t(first[0])]);
    EXPECT_EQ(mesh.wallVertices[1], mesh.vertices[size_t(first[1])]);
    EXPECT_EQ(mesh.wallVertices[2], mesh.vertices[size_t(first[0])] - Vec3(0, 5, 0));
    EXPECT_EQ(mesh.wallVertices[3], mesh.vertices[size_t(first[1])] - Vec3(0, 5, 0));
    // Both triangles share the diagonal from the edge's start at the top to its end at the bottom,
    // vertices 0 and 3.
    EXPECT_EQ((std::vector<int>(mesh.wallTriangles.begin(), mesh.wallTriangles.begin() + 6)),
              (std::vector<int>{0, 2, 3, 3, 1, 0}));
}
} // namespace
