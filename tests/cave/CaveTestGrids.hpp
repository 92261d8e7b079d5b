#pragma once
// Grids for the cave tests: drawn as text, or random.

#include "engine/Random.hpp"
#include "game/cave/CaveGrid.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/cave/MeshGenerator.hpp"

#include <string>
#include <vector>

// Rows top to bottom as on screen; '#' is wall, anything else floor.
inline CaveGrid GridFromRows(const std::vector<std::string>& rows) {
    int height = int(rows.size());
    int width = height ? int(rows[0].size()) : 0;
    CaveGrid grid(width, height);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) grid(x, height - 1 - row) = rows[size_t(row)][size_t(x)] == '#';
    return grid;
}

inline std::vector<std::string> RowsFromGrid(const CaveGrid& grid) {
    std::vector<std::string> rows;
    for (int y = grid.height() - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < grid.width(); ++x) row += grid(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// A room with a lone wall cell (an island) at its centre, one world unit per cell.
inline CaveGrid IslandRoom() {
    return GridFromRows({
        "#########",
        "#.......#",
        "#.......#",
        "#.......#",
        "#...#...#",
        "#.......#",
        "#.......#",
        "#.......#",
        "#########",
    });
}

// Walls with the given chance; ringed by a solid frame of `ring` cells.
inline CaveGrid RandomGrid(int width, int height, int wallPercent, uint64_t seed, int ring) {
    Pcg32 random(seed);
    CaveGrid grid(width, height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            bool frame = x < ring || y < ring || x >= width - ring || y >= height - ring;
            grid(x, y) = frame || random.Range(0, 100) < wallPercent;
        }
    return grid;
}

// Twice the signed area of a cave triangle; negative when it winds clockwise.
inline float SignedArea2(const MeshGenerator& mesh, size_t triangle) {
    Vec2 a = mesh.vertices[size_t(mesh.triangles[triangle * 3])].xy();
    Vec2 b = mesh.vertices[size_t(mesh.triangles[triangle * 3 + 1])].xy();
    Vec2 c = mesh.vertices[size_t(mesh.triangles[triangle * 3 + 2])].xy();
    return Cross(b - a, c - a);
}

// A generator wired to its mesher outside any scene, on a fixed seed, keeping its stages.
struct StandaloneCave {
    MeshGenerator mesh;
    MapGenerator generator;
    MapGenerator::GenerationTrace trace;
    StandaloneCave() {
        generator.meshGen = &mesh;
        generator.trace = &trace;
        generator.useRandomSeed = false;
    }
};
