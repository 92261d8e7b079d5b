#pragma once
// MeshGenerator: marches the bordered cave grid into a welded triangle mesh of the rock,
// traces the mesh's outlines and turns them into the cave's wall colliders.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/scenedata/Tunable.hpp"
#include "game/cave/CaveGrid.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class ChainCollider2D;
class MeshRenderer;
struct Material;
struct Mesh;
class Schema;

class MeshGenerator : public Component {
  public:
    // The squares between neighbouring control nodes (the grid's cell centres), in flat
    // storage kept between caves: each square's configuration (8 TL + 4 TR + 2 BR + 1 BL, each
    // when that corner's cell is wall) and, per control node, the vertex indices of its
    // centre and of the midpoints half a cell above and to its right (-1 until a polygon
    // first uses them).
    class SquareGrid {
      public:
        SquareGrid() = default;
        SquareGrid(const CaveGrid& map, float squareSize) { Rebuild(map, squareSize); }
        // The squares of map; no vertex index taken yet.
        void Rebuild(const CaveGrid& map, float squareSize);

        int countX() const { return countX_; }
        int countY() const { return countY_; }
        int configuration(int x, int y) const {
            return configurations_[size_t(x) * size_t(countY_) + size_t(y)];
        }
        // The vertex indices of square (x, y)'s corners: top left, top right, bottom right,
        // bottom left (-1 for a corner no polygon used).
        std::array<int, 4> Corners(int x, int y) const {
            const size_t bl = NodeAt(x, y);
            return {vertexIndices_[3 * (bl + 1)], vertexIndices_[3 * (bl + size_t(nodesY_) + 1)],
                    vertexIndices_[3 * (bl + size_t(nodesY_))], vertexIndices_[3 * bl]};
        }
        // Where the control nodes' centres lie: column x, row y (world units).
        float nodeX(int x) const { return nodeX_[size_t(x)]; }
        float nodeY(int y) const { return nodeY_[size_t(y)]; }
        // Triangles the squares' polygons make together, fanned.
        size_t triangleCount() const { return triangleCount_; }

      private:
        friend class MeshGenerator;
        size_t NodeAt(int x, int y) const { return size_t(x) * size_t(nodesY_) + size_t(y); }
        std::vector<uint8_t> configurations_; // countX x countY, column-major
        std::vector<int> vertexIndices_;      // 3 per control node: centre, above, right
        std::vector<float> nodeX_, nodeY_;
        float halfSquare_ = 0;
        int countX_ = 0, countY_ = 0, nodesY_ = 0;
        size_t triangleCount_ = 0;
    };
    struct Triangle {
        int vertexIndexA = 0, vertexIndexB = 0, vertexIndexC = 0;
        int index = -1; // its place in triangles (divided by three), when made by the mesher
        Triangle() = default;
        Triangle(int a, int b, int c, int at = -1)
            : vertexIndexA(a), vertexIndexB(b), vertexIndexC(c), index(at) {}
        // Its vertices in order A, B, C.
        int operator[](int i) const {
            return i == 0 ? vertexIndexA : (i == 1 ? vertexIndexB : vertexIndexC);
        }
        bool operator==(const Triangle&) const = default;
        bool Contains(int vertexIndex) const {
            return vertexIndex == vertexIndexA || vertexIndex == vertexIndexB ||
                   vertexIndex == vertexIndexC;
        }
    };
    // Vertex index -> the triangles using it, in creation order. Keeps its lists' storage
    // between generations so a new cave allocates little.
    class TriangleDictionary {
      public:
        void Clear();
        void Add(int vertexIndexKey, const Triangle& triangle) {
            Add(vertexIndexKey, triangle.vertexIndexA, triangle.vertexIndexB, triangle.vertexIndexC,
                triangle.index);
        }
        // The same for Triangle(a, b, c, index), written field by field: a triangle just built
        // on the stack and copied as a block stalls on the stores that built it.
        void Add(int vertexIndexKey, int a, int b, int c, int index) {
            // The common cases inline: a key with room left in its own slots, a new one
            // included while the slots of the last cave still have room for it.
            const size_t key = size_t(vertexIndexKey);
            if (vertexIndexKey >= 0 && key < slots_.size()) {
                Slot& slot = slots_[key];
                if (slot.overflow < 0 && slot.count < kInline) {
                    if (slot.count == 0) {
                        ++keyCount_;
                        usedKeys_ = std::max(usedKeys_, key + 1);
                    }
                    Put(inline_[key * kInline + slot.count++], a, b, c, index);
                    return;
                }
            }
            AddSlow(vertexIndexKey, Triangle(a, b, c, index));
        }
        // The fan from points[0] over points[0..count), numbered from first, under each
        // triangle's corners in turn.
        void AddFan(const int* points, int count, int first);
        // A solid square's two triangles, (tl, tr, br) numbered first and (tl, br, bl) after
        // it, under their corners: the same as Add for each triangle's corners in turn.
        void AddSolidSquare(int tl, int tr, int br, int bl, int first) {
            const size_t keys[4] = {size_t(tl), size_t(tr), size_t(br), size_t(bl)};
            const uint32_t adds[4] = {2, 1, 2, 1};
            bool inlined = tl >= 0 && tr >= 0 && br >= 0 && bl >= 0 && tl != tr && tl != br &&
                           tl != bl && tr != br && tr != bl && br != bl;
            for (int i = 0; i < 4 && inlined; ++i)
                inlined = keys[i] < slots_.size() && slots_[keys[i]].overflow < 0 &&
                          slots_[keys[i]].count + adds[i] <= kInline;
            if (!inlined) {
                const Triangle t0(tl, tr, br, first), t1(tl, br, bl, first + 1);
                for (const Triangle& t : {t0, t1})
                    for (int i = 0; i < 3; ++i)
                        Add(t[i], t);
                return;
            }
            for (int i = 0; i < 4; ++i) {
                Slot& slot = slots_[keys[i]];
                if (slot.count == 0) {
                    ++keyCount_;
                    usedKeys_ = std::max(usedKeys_, keys[i] + 1);
                }
                Triangle* list = inline_.data() + keys[i] * kInline + slot.count;
                if (i != 3) Put(*list++, tl, tr, br, first);   // bl is the one corner t0 lacks
                if (i != 1) Put(*list, tl, br, bl, first + 1); // and tr the one t1 lacks
                slot.count += adds[i];
            }
        }
        bool Contains(int vertexIndexKey) const;
        // Empty when the key is absent.
        std::span<const Triangle> operator[](int vertexIndexKey) const;
        size_t size() const { return keyCount_; }

      private:
        static void Put(Triangle& to, int a, int b, int c, int index) {
            to.vertexIndexA = a, to.vertexIndexB = b, to.vertexIndexC = c, to.index = index;
        }
        void AddSlow(int vertexIndexKey, const Triangle& triangle);
        // Each key has room for kInline triangles side by side with its neighbours' (keys are
        // vertex indices, handed out in visiting order, so the lists filled together lie
        // together); a key that needs more moves its list to a vector of its own.
        static constexpr uint32_t kInline = 6;
        struct Slot {
            uint32_t count = 0;
            int32_t overflow = -1; // index into overflow_, or -1
        };
        std::vector<Slot> slots_; // all empty from usedKeys_ on
        size_t usedKeys_ = 0;
        std::vector<Triangle> inline_; // kInline per key
        std::vector<std::vector<Triangle>> overflow_;
        size_t usedOverflow_ = 0; // overflow_ entries in use (the rest keep their storage)
        size_t keyCount_ = 0;     // keys with triangles
    };
    // A set of vertex indices, as flags.
    class VertexSet {
      public:
        void Clear() { flags_.clear(), count_ = 0; }
        // Empty, with room for vertex indices below n without growing.
        void Reset(size_t n) { flags_.assign(n, 0), count_ = 0; }
        void Insert(int v) {
            if (v >= 0 && size_t(v) < flags_.size()) {
                count_ += flags_[size_t(v)] ^ 1u;
                flags_[size_t(v)] = 1;
            } else {
                Grow(v);
            }
        }
        bool Contains(int v) const { return v >= 0 && size_t(v) < flags_.size() && flags_[v]; }
        size_t size() const { return count_; }

      private:
        void Grow(int v); // Insert beyond the flags' room
        std::vector<uint8_t> flags_;
        size_t count_ = 0;
    };

    SquareGrid squareGrid;
    // true: edge colliders from the outlines; false: also an extruded wall mesh (the colliders
    // are the outlines either way).
    // clang-format off
#define BITCAVE_MESH_GENERATOR_TUNABLES(X) \
    X(bool, is2D, true, , "walls as 2D chains; false: also an extruded wall mesh (the colliders are the outlines either way)")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_MESH_GENERATOR_TUNABLES)
    std::vector<Vec3> vertices; // cave-mesh vertex positions, by vertex index
    std::vector<int> triangles; // three vertex indices per triangle, clockwise
    std::vector<Vec2> uvs;      // texture coordinates, by vertex index
    TriangleDictionary triangleDictionary;
    std::vector<std::vector<int>> outlines; // closed: the last entry repeats the first
    VertexSet checkedVertices;
    // One closed point path per outline (world units, the start repeated at the end).
    std::vector<std::vector<Vec2>> wallPaths;
    // The extruded wall mesh, built when is2D is false.
    std::vector<Vec3> wallVertices;
    std::vector<int> wallTriangles;
    static constexpr float wallHeight = 5; // world units

    // In a live scene, under the mesher's node: the walls' chains (child "Walls", one closed
    // chain per outline, on its own static body), the rock (child "Rock") and its rim (child
    // "Rim"), both on the "Cave" drawing layer. Made on waking unless the scene gave them.
    ChainCollider2D* wallsCollider = nullptr;
    MeshRenderer* cave = nullptr;
    MeshRenderer* rim = nullptr;
    std::shared_ptr<Material> wallMaterial; // the rock's shade, shared with whoever tints it
    std::shared_ptr<Material> rimMaterial;  // the rim's shade
    float rimWidth = 0.05f;                 // world units, drawn inside the rock

    void Describe(Schema& s);

    // map: the bordered grid (1 wall, 0 floor); squareSize: world units per cell.
    void GenerateMesh(const CaveGrid& map, float squareSize);

    // Whether a circle (world units) overlaps or touches any rock triangle of the cave.
    bool CircleTouchesCave(Vec2 centre, float radius) const;

    // The square's polygon as a fan from its first point, welded to its neighbours' points.
    void TriangulateSquare(int x, int y);

    void CalculateMeshOutlines();
    void FollowOutline(int vertexIndex, int outlineIndex);
    int GetConnectedOutlineVertex(int vertexIndex) const;
    bool IsOutlineEdge(int vertexA, int vertexB) const;
    void Generate2DColliders();
    // The extruded wall mesh, and the walls' collider along its top edges.
    void CreateWallMesh();

    void Awake() override;

  private:
    template <int Configuration> void TriangulateAs(int x, int y); // TriangulateSquare's cases
    void BuildWallPaths(); // one closed point path per outline
    void BuildColliders();
    void BuildLook();
    // Rock beyond the grid on every side, reaching past any view the camera fits round the
    // cave, so the border round the grid need only be wide enough to close the outlines. It
    // overlaps the grid's outermost squares by one square.
    void AddSurround(Mesh& mesh) const;
    // The rim: a band rimWidth wide along every outline, on the rock's side of it.
    void BuildRim(Mesh& mesh);

    bool TriangleTouchesCircle(int triangle, Vec2 centre, float radiusSquared) const;
    // Per outline edge (the outlines in order, each entry to the next): the first triangle
    // under its start that has its end too, the rock's side of it; found once for the fringe
    // and the rim.
    struct OutlineSide {
        Triangle triangle;
        bool found = false;
    };
    void FindOutlineSides();
    // Per triangle, bit k: its edge opposite corner k lies on an outline.
    void MarkOutlineEdges(std::vector<uint8_t>& open) const;

    bool attached_ = false; // part of a live scene: colliders and drawing follow the mesh
    // Triangles of square (x, y) are [squareTriangleStart_[i], squareTriangleStart_[i + 1])
    // with i = x * countY + y: squares are triangulated in that order, so each square's
    // triangles lie together and the squares themselves are the spatial index.
    std::vector<int> squareTriangleStart_;
    size_t trianglesMade_ = 0; // triangles written so far: GenerateMesh sizes them first
    // Room for count more triangles after those made, taken: where to write them.
    int* NewTriangles(int count) {
        const size_t at = 3 * trianglesMade_;
        trianglesMade_ += size_t(count);
        if (triangles.size() < 3 * trianglesMade_) triangles.resize(3 * trianglesMade_);
        return triangles.data() + at;
    }
    std::vector<uint8_t> openEdges_; // scratch of MarkOutlineEdges, kept between caves
    std::vector<OutlineSide> outlineSides_; // of FindOutlineSides, kept between caves
    struct MeshBuffers {
        std::shared_ptr<Mesh> meshes[2];
        int turn = 0;
        std::shared_ptr<Mesh> Next(); // empty, in the storage of the one before last
    };
    MeshBuffers rockMeshes_, rimMeshes_;
    // Moves every list into spare, emptied but keeping its storage, for NextList.
    template <typename T>
    static void RecycleLists(std::vector<std::vector<T>>& lists,
                             std::vector<std::vector<T>>& spare) {
        for (std::vector<T>& list : lists) {
            list.clear();
            spare.push_back(std::move(list));
        }
        lists.clear();
    }
    // A new empty list at the end of lists, in storage from spare when it has some.
    template <typename T>
    static std::vector<T>& NextList(std::vector<std::vector<T>>& lists,
                                    std::vector<std::vector<T>>& spare) {
        if (spare.empty()) return lists.emplace_back();
        lists.push_back(std::move(spare.back()));
        spare.pop_back();
        return lists.back();
    }
    // The last cave's outlines and wall paths, emptied, keeping their storage for the next.
    std::vector<std::vector<int>> spareOutlines_;
    std::vector<std::vector<Vec2>> sparePaths_;
    std::vector<Vec2> rimNormals_, rimMitres_, rimInset_; // scratch of BuildRim
    Vec2 firstSquareCorner_; // bottom-left control node of square (0, 0)
    float squareSize_ = 0;
};
