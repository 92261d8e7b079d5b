// The outline tracer and the wall builders of MeshGenerator.
#include "game/cave/MeshGenerator.hpp"

#include "engine/Log.hpp"

#include <string>

bool MeshGenerator::IsOutlineEdge(int vertexA, int vertexB) const {
    int shared = 0;
    for (const Triangle& triangle : triangleDictionary[vertexA]) {
        if (triangle.Contains(vertexB) && ++shared > 1) break;
    }
    return shared == 1; // one side wall, the other floor
}

int MeshGenerator::GetConnectedOutlineVertex(int vertexIndex) const {
    for (const Triangle& triangle : triangleDictionary[vertexIndex]) {
        for (int j = 0; j < 3; ++j) {
            int b = triangle[j];
            if (b != vertexIndex && !checkedVertices.Contains(b) && IsOutlineEdge(vertexIndex, b))
                return b;
        }
    }
    return -1;
}

void MeshGenerator::CalculateMeshOutlines() {
    for (int v = 0; v < int(vertices.size()); ++v) {
        if (checkedVertices.Contains(v)) continue;
        int next = GetConnectedOutlineVertex(v);
        if (next == -1) continue;
        checkedVertices.Insert(v);
        NextList(outlines, spareOutlines_).push_back(v);
        FollowOutline(next, int(outlines.size()) - 1);
        // The walk ends next to its start unless an outline runs out at the grid's rim, which
        // only a grid whose outermost squares are not all solid allows.
        if (!IsOutlineEdge(outlines.back().back(), v))
            Log::Warning("MeshGenerator: outline " + std::to_string(outlines.size() - 1) +
                         " is open at the grid's rim; pad the grid with solid wall");
        outlines.back().push_back(v);
    }
}

void MeshGenerator::FollowOutline(int vertexIndex, int outlineIndex) {
    // A loop rather than recursion: a long outline must not grow the stack.
    while (vertexIndex != -1) {
        outlines[size_t(outlineIndex)].push_back(vertexIndex);
        checkedVertices.Insert(vertexIndex);
        vertexIndex = GetConnectedOutlineVertex(vertexIndex);
    }
}

void MeshGenerator::Generate2DColliders() {
    CalculateMeshOutlines();
    wallVertices.clear(); // no wall mesh in this setting
    wallTriangles.clear();
    BuildWallPaths();
    BuildColliders();
}

void MeshGenerator::BuildWallPaths() {
    RecycleLists(wallPaths, sparePaths_);
    for (size_t i = 0; i < outlines.size(); ++i) {
        std::vector<Vec2>& path = NextList(wallPaths, sparePaths_);
        path.reserve(outlines[i].size());
        for (int v : outlines[i]) path.push_back(vertices[size_t(v)].xy());
    }
}

void MeshGenerator::CreateWallMesh() {
    CalculateMeshOutlines();
    wallVertices.clear();
    wallTriangles.clear();
    const Vec3 down(0, wallHeight, 0);
    for (const std::vector<int>& outline : outlines) {
        for (size_t i = 0; i + 1 < outline.size(); ++i) {
            int s = int(wallVertices.size());
            Vec3 a = vertices[size_t(outline[i])], b = vertices[size_t(outline[i + 1])];
            wallVertices.insert(wallVertices.end(), {a, b, a - down, b - down});
            wallTriangles.insert(wallTriangles.end(), {s, s + 2, s + 3, s + 3, s + 1, s});
        }
    }
    // The walls' collider: creatures move in the cave's plane, where the wall mesh meets it
    // along its top edges, the outlines; so the same chains stop them as in the 2D setting.
    BuildWallPaths();
    BuildColliders();
}
