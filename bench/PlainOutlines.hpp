/*
 * Turns a grid of cells into welded triangles and closed outlines. Generate places a node per
 * cell, groups neighbouring nodes into squares, triangulates the squares by which corners are
 * solid, then traces the edges that belong to a single triangle. Tracing relies on the triangle
 * dictionary and checked vertices filled during triangulation, so it must run last. Vertex numbers
 * follow the order of the squares and the points in each fan, so changing either order changes the
 * outlines.
 */
#pragma once
// The cave's grid-to-outlines rules written the plain way, for comparison with the mesher:
// nested vectors for the grid and the nodes, a hash map from vertex to its triangles and a
// hash set of checked vertices. Same square table, same welding, same tracing order, so it
// finds the same outlines.

#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plain {
using std::size_t;

struct Node {
    float x = 0, y = 0;
    // -1 until a triangle first uses the node; afterwards its index in vertices.
    int vertexIndex = -1;
};
struct ControlNode : Node {
    bool active = false;
    // Midpoints towards the next cell up and right. Neighbouring squares point at the same
    // midpoint, which is what lets Fan weld them.
    Node above, right;
};
struct Square {
    // Points into the mesher's nodes, which must not be resized while squares are in use.
    ControlNode *topLeft, *topRight, *bottomRight, *bottomLeft;
    Node *centreTop, *centreRight, *centreBottom, *centreLeft;
    int configuration;
};
using Triangle = std::array<int, 3>;

struct Mesher {
    std::vector<std::vector<ControlNode>> nodes;
    std::vector<std::vector<Square>> squares;
    std::vector<std::array<float, 2>> vertices;
    std::vector<int> triangles;
    std::unordered_map<int, std::vector<Triangle>> triangleDictionary;
    std::unordered_set<int> checkedVertices;
    std::vector<std::vector<int>> outlines;

    void Generate(const std::vector<std::vector<int>>& map, float size) {
        nodes.clear();
        squares.clear();
        vertices.clear();
        triangles.clear();
        triangleDictionary.clear();
        checkedVertices.clear();
        outlines.clear();
        // The first column's height stands for them all, so the map must be rectangular.
        const int nx = int(map.size()), ny = nx ? int(map[0].size()) : 0;
        const float width = float(nx) * size, height = float(ny) * size;
        nodes.assign(size_t(nx), std::vector<ControlNode>(size_t(ny)));
        for (int x = 0; x < nx; ++x)
            for (int y = 0; y < ny; ++y) {
                ControlNode& c = nodes[size_t(x)][size_t(y)];
                // Centres the grid on the origin: 4 columns of size 1 lie at -1.5, -0.5, 0.5 and
                // 1.5.
                c.x = -width / 2 + float(x) * size + size / 2;
                c.y = -height / 2 + float(y) * size + size / 2;
                c.active = map[size_t(x)][size_t(y)] == 1;
                c.above.x = c.x, c.above.y = c.y + size / 2;
                c.right.x = c.x + size / 2, c.right.y = c.y;
            }
        squares.assign(size_t(std::max(nx - 1, 0)), {});
        for (int x = 0; x + 1 < nx; ++x)
            for (int y = 0; y + 1 < ny; ++y) {
                ControlNode& tl = nodes[size_t(x)][size_t(y + 1)];
                ControlNode& tr = nodes[size_t(x + 1)][size_t(y + 1)];
                ControlNode& br = nodes[size_t(x + 1)][size_t(y)];
                ControlNode& bl = nodes[size_t(x)][size_t(y)];
                // Corners weigh 8, 4, 2, 1 clockwise from the top left: solid left corners give 8
                // + 1 = 9, the left half of the square.
                squares[size_t(x)].push_back({&tl, &tr, &br, &bl, &tl.right, &br.above, &bl.right,
                                              &bl.above,
                                              (tl.active ? 8 : 0) + (tr.active ? 4 : 0) +
                                                  (br.active ? 2 : 0) + (bl.active ? 1 : 0)});
            }
        for (auto& column : squares)
            for (Square& s : column) Triangulate(s);
        Trace();
    }

    void Triangulate(Square& s) {
        Node *tl = s.topLeft, *tr = s.topRight, *br = s.bottomRight, *bl = s.bottomLeft;
        Node *cT = s.centreTop, *cR = s.centreRight, *cB = s.centreBottom, *cL = s.centreLeft;
        switch (s.configuration) {
        case 1: Fan({cL, cB, bl}); break;
        case 2: Fan({br, cB, cR}); break;
        case 4: Fan({tr, cR, cT}); break;
        case 8: Fan({tl, cT, cL}); break;
        case 3: Fan({cR, br, bl, cL}); break;
        case 6: Fan({cT, tr, br, cB}); break;
        case 9: Fan({tl, cT, cB, bl}); break;
        case 12: Fan({tl, tr, cR, cL}); break;
        case 5: Fan({cT, tr, cR, cB, bl, cL}); break;
        case 10: Fan({tl, cT, cR, br, cB, cL}); break;
        case 7: Fan({cT, tr, br, bl, cL}); break;
        case 11: Fan({tl, cT, cR, br, bl}); break;
        case 13: Fan({tl, tr, cR, cB, bl}); break;
        case 14: Fan({tl, tr, br, cB, cL}); break;
        case 15:
            Fan({tl, tr, br, bl});
            // Keeps the corners of a solid square out of tracing. Must follow Fan, which gives
            // them their indices.
            for (Node* n : {tl, tr, br, bl}) checkedVertices.insert(n->vertexIndex);
            break;
        default: break;
        }
    }

    void Fan(std::vector<Node*> points) {
        for (Node* p : points)
            if (p->vertexIndex == -1) {
                p->vertexIndex = int(vertices.size());
                vertices.push_back({p->x, p->y});
            }
        // Every triangle shares the first point, so 5 points give 3 triangles: 0-1-2, 0-2-3 and
        // 0-3-4.
        for (size_t i = 2; i < points.size(); ++i) {
            Triangle t{points[0]->vertexIndex, points[i - 1]->vertexIndex, points[i]->vertexIndex};
            triangles.insert(triangles.end(), t.begin(), t.end());
            for (int v : t) triangleDictionary[v].push_back(t);
        }
    }

    // An edge in exactly one triangle borders the mesh; a second match settles it. Vertex a must
    // already be in the dictionary, or at() throws.
    bool IsOutlineEdge(int a, int b) const {
        int shared = 0;
        for (const Triangle& t : triangleDictionary.at(a))
            if ((t[0] == b || t[1] == b || t[2] == b) && ++shared > 1) break;
        return shared == 1;
    }

    int Connected(int v) const {
        auto it = triangleDictionary.find(v);
        if (it == triangleDictionary.end()) return -1;
        for (const Triangle& t : it->second)
            for (int b : t)
                if (b != v && !checkedVertices.count(b) && IsOutlineEdge(v, b)) return b;
        return -1;
    }

    // One solid cell amid a 3 x 3 grid becomes vertex 0 with midpoints 1 to 4 around it. Edges
    // from 0 are shared by two triangles, so 0 starts nothing; 1 leads to 2, 3 and 4, giving 1, 2,
    // 3, 4, 1.
    void Trace() {
        for (int v = 0; v < int(vertices.size()); ++v) {
            if (checkedVertices.count(v)) continue;
            int next = Connected(v);
            if (next == -1) continue;
            checkedVertices.insert(v);
            outlines.push_back({v});
            for (int w = next; w != -1; w = Connected(w)) {
                outlines.back().push_back(w);
                // Marked before the loop asks for the next vertex, so the walk cannot turn back
                // and must end.
                checkedVertices.insert(w);
            }
            outlines.back().push_back(v);
        }
    }
};

} // namespace plain
