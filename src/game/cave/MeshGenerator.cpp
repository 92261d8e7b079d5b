#include "game/cave/MeshGenerator.hpp"

#include "engine/Node.hpp"
#include "engine/scenedata/Schema.hpp"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// A square's eight points: its corners (top left, top right, bottom right, bottom left), then
// the midpoints of its top, right, bottom and left sides, each as the control node owning it
// (column and row offset from the bottom-left corner) and its slot there (0 the centre, 1 the
// midpoint above, 2 the one to the right).
struct SquarePoint {
    uint8_t dx, dy, slot;
};
constexpr SquarePoint kSquarePoints[8] = {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0},
                                          {0, 1, 2}, {1, 0, 1}, {0, 0, 2}, {0, 0, 1}};
enum : uint8_t { TL, TR, BR, BL, CT, CR, CB, CL };
// Each configuration's polygon, clockwise: its point count, then its points. Diagonal pairs
// (5, 10) join across the square as one polygon; a solid square's corners come first.
constexpr uint8_t kPolygons[16][7] = {
    {0},
    {3, CL, CB, BL},
    {3, BR, CB, CR},
    {4, CR, BR, BL, CL},
    {3, TR, CR, CT},
    {6, CT, TR, CR, CB, BL, CL},
    {4, CT, TR, BR, CB},
    {5, CT, TR, BR, BL, CL},
    {3, TL, CT, CL},
    {4, TL, CT, CB, BL},
    {6, TL, CT, CR, BR, CB, CL},
    {5, TL, CT, CR, BR, BL},
    {4, TL, TR, CR, CL},
    {5, TL, TR, CR, CB, BL},
    {5, TL, TR, BR, CB, CL},
    {4, TL, TR, BR, BL},
};
// Triangles of each configuration's fan.
constexpr std::array<uint8_t, 16> kFanTriangles = [] {
    std::array<uint8_t, 16> fans{};
    for (int c = 1; c < 16; ++c)
        fans[size_t(c)] = uint8_t(kPolygons[c][0] - 2);
    return fans;
}();
} // namespace

void MeshGenerator::SquareGrid::Rebuild(const CaveGrid& map, float squareSize) {
    const int nodeCountX = map.width(), nodeCountY = map.height();
    const float mapWidth = float(nodeCountX) * squareSize;
    const float mapHeight = float(nodeCountY) * squareSize;
    nodeX_.resize(size_t(nodeCountX));
    for (int x = 0; x < nodeCountX; ++x)
        nodeX_[size_t(x)] = -mapWidth / 2 + float(x) * squareSize + squareSize / 2;
    nodeY_.resize(size_t(nodeCountY));
    for (int y = 0; y < nodeCountY; ++y)
        nodeY_[size_t(y)] = -mapHeight / 2 + float(y) * squareSize + squareSize / 2;
    halfSquare_ = squareSize / 2;
    nodesY_ = nodeCountY;
    vertexIndices_.assign(3 * size_t(nodeCountX) * size_t(nodeCountY), -1);
    countX_ = std::max(nodeCountX - 1, 0);
    countY_ = std::max(nodeCountY - 1, 0);
    configurations_.resize(size_t(countX_) * size_t(countY_));
    uint8_t* out = configurations_.data();
    for (int x = 0; x < countX_; ++x, out += countY_) {
        const int32_t* left = map.column(x);
        const int32_t* right = map.column(x + 1);
        for (int y = 0; y < countY_; ++y) // vectorises; the count below would stop it
            out[y] = uint8_t((left[y + 1] == 1 ? 8 : 0) | (right[y + 1] == 1 ? 4 : 0) |
                             (right[y] == 1 ? 2 : 0) | (left[y] == 1 ? 1 : 0));
    }
    size_t fans = 0;
    for (uint8_t c : configurations_)
        fans += kFanTriangles[c];
    triangleCount_ = fans;
}

void MeshGenerator::TriangleDictionary::Clear() {
    std::fill(slots_.begin(), slots_.begin() + std::ptrdiff_t(usedKeys_), Slot{});
    usedKeys_ = 0;
    for (size_t i = 0; i < usedOverflow_; ++i)
        overflow_[i].clear();
    usedOverflow_ = 0;
    keyCount_ = 0;
}

void MeshGenerator::TriangleDictionary::AddSlow(int vertexIndexKey, const Triangle& triangle) {
    if (vertexIndexKey < 0) return;
    const size_t key = size_t(vertexIndexKey);
    if (key >= slots_.size()) {
        slots_.resize(std::max(key + 1, slots_.size() * 2));
        if (inline_.size() < slots_.size() * kInline) inline_.resize(slots_.size() * kInline);
    }
    usedKeys_ = std::max(usedKeys_, key + 1);
    Slot& slot = slots_[key];
    if (slot.count == 0) ++keyCount_;
    if (slot.overflow >= 0) {
        overflow_[size_t(slot.overflow)].push_back(triangle);
    } else if (slot.count < kInline) {
        inline_[key * kInline + slot.count] = triangle;
    } else { // a seventh: the list moves out
        if (usedOverflow_ == overflow_.size()) overflow_.emplace_back();
        std::vector<Triangle>& list = overflow_[usedOverflow_];
        slot.overflow = int32_t(usedOverflow_++);
        list.assign(inline_.begin() + std::ptrdiff_t(key * kInline),
                    inline_.begin() + std::ptrdiff_t(key * kInline + kInline));
        list.push_back(triangle);
    }
    ++slot.count;
}

void MeshGenerator::TriangleDictionary::AddFan(const int* points, int count, int first) {
    for (int i = 2; i < count; ++i) {
        const int a = points[0], b = points[i - 1], c = points[i], at = first + i - 2;
        Add(a, a, b, c, at);
        Add(b, a, b, c, at);
        Add(c, a, b, c, at);
    }
}

bool MeshGenerator::TriangleDictionary::Contains(int vertexIndexKey) const {
    return !(*this)[vertexIndexKey].empty();
}

std::span<const MeshGenerator::Triangle>
MeshGenerator::TriangleDictionary::operator[](int vertexIndexKey) const {
    if (vertexIndexKey < 0 || size_t(vertexIndexKey) >= usedKeys_) return {};
    const size_t key = size_t(vertexIndexKey);
    const Slot& slot = slots_[key];
    if (slot.overflow >= 0) return overflow_[size_t(slot.overflow)];
    return {inline_.data() + key * kInline, slot.count};
}

void MeshGenerator::VertexSet::Grow(int v) {
    if (v < 0) return;
    if (size_t(v) >= flags_.size()) flags_.resize(size_t(v) + 1, 0);
    if (!flags_[size_t(v)]) {
        flags_[size_t(v)] = 1;
        ++count_;
    }
}

void MeshGenerator::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_MESH_GENERATOR_TUNABLES, s);
}

void MeshGenerator::GenerateMesh(const CaveGrid& map, float squareSize) {
    triangleDictionary.Clear();
    RecycleLists(outlines, spareOutlines_);
    checkedVertices.Clear();
    RecycleLists(wallPaths, sparePaths_);
    wallVertices.clear();
    wallTriangles.clear();

    squareGrid.Rebuild(map, squareSize);
    // Three nodes per cell (its centre and two midpoints) bound the vertex indices.
    checkedVertices.Reset(3 * size_t(map.width()) * size_t(map.height()));
    vertices.clear();
    // Sized once, exactly (the configurations tell how many triangles each square makes), and
    // written in place.
    triangles.resize(3 * squareGrid.triangleCount());
    trianglesMade_ = 0;
    const size_t squares = size_t(squareGrid.countX()) * size_t(squareGrid.countY());
    squareTriangleStart_.resize(squares + 1);
    int* start = squareTriangleStart_.data();
    for (int x = 0; x < squareGrid.countX(); ++x) {
        for (int y = 0; y < squareGrid.countY(); ++y) {
            *start++ = int(trianglesMade_);
            TriangulateSquare(x, y);
        }
    }
    *start = int(trianglesMade_);
    squareSize_ = squareSize;
    firstSquareCorner_ = {-float(map.width()) * squareSize / 2 + squareSize / 2,
                          -float(map.height()) * squareSize / 2 + squareSize / 2};

    // Ten texture repeats across the grid on each axis.
    float halfX = float(map.width() / 2) * squareSize;
    float halfY = float(map.height() / 2) * squareSize;
    uvs.resize(vertices.size());
    size_t i = 0;
#if defined(__SSE2__)
    // Two vertices at a time: InverseLerp's subtraction, division and clamp (v < 0 gives 0, else
    // v > 1 gives 1), so the same bits, signed zeros included.
    if (halfX != 0 && halfY != 0) {
        const __m128 from = _mm_setr_ps(-halfX, -halfY, -halfX, -halfY);
        const __m128 span =
            _mm_setr_ps(halfX - -halfX, halfY - -halfY, halfX - -halfX, halfY - -halfY);
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), ten = _mm_set1_ps(10.0f);
        for (; i + 1 < vertices.size(); i += 2) {
            __m128 t = _mm_div_ps(_mm_sub_ps(_mm_setr_ps(vertices[i].x, vertices[i].y,
                                                         vertices[i + 1].x, vertices[i + 1].y),
                                             from),
                                  span);
            __m128 above = _mm_cmpgt_ps(t, one);
            t = _mm_or_ps(_mm_and_ps(above, one), _mm_andnot_ps(above, t));
            t = _mm_andnot_ps(_mm_cmplt_ps(t, zero), t); // below 0: +0
            _mm_storeu_ps(&uvs[i].x, _mm_mul_ps(ten, t));
        }
    }
#endif
    for (; i < vertices.size(); ++i)
        uvs[i] = {10 * InverseLerp(-halfX, halfX, vertices[i].x),
                  10 * InverseLerp(-halfY, halfY, vertices[i].y)};

    if (is2D)
        Generate2DColliders();
    else
        CreateWallMesh();
    BuildLook();
}

// A solid square, the commonest: its corners in the polygon's order (top left, top right,
// bottom right, bottom left), its two triangles a fan from the top left. Kept in scalars
// throughout: values stored one by one and read back together stall the store buffer.
template <> inline void MeshGenerator::TriangulateAs<15>(int x, int y) {
    SquareGrid& grid = squareGrid;
    int* const bottomLeft = grid.vertexIndices_.data() + 3 * grid.NodeAt(x, y);
    const size_t up = 3, right = 3 * size_t(grid.nodesY_);
    auto corner = [&](int* slot, int dx, int dy) {
        if (*slot == -1) {
            *slot = int(vertices.size());
            vertices.emplace_back(grid.nodeX_[size_t(x + dx)], grid.nodeY_[size_t(y + dy)], 0.0f);
        }
        return *slot;
    };
    const int tl = corner(bottomLeft + up, 0, 1);
    const int tr = corner(bottomLeft + right + up, 1, 1);
    const int br = corner(bottomLeft + right, 1, 0);
    const int bl = corner(bottomLeft, 0, 0);
    const int first = int(trianglesMade_);
    int* out = NewTriangles(2);
    out[0] = tl, out[1] = tr, out[2] = br;
    out[3] = tl, out[4] = br, out[5] = bl;
    triangleDictionary.AddSolidSquare(tl, tr, br, bl, first);
    // Its corners are inside the rock, never on an outline.
    checkedVertices.Insert(tl);
    checkedVertices.Insert(tr);
    checkedVertices.Insert(br);
    checkedVertices.Insert(bl);
}

// One configuration's polygon, its points and fan known when compiled.
template <int Configuration> inline void MeshGenerator::TriangulateAs(int x, int y) {
    constexpr int count = kPolygons[Configuration][0];
    SquareGrid& grid = squareGrid;
    const size_t bottomLeft = grid.NodeAt(x, y);
    const float half = grid.halfSquare_;
    int index[count];
    for (int i = 0; i < count; ++i) {
        const SquarePoint p = kSquarePoints[kPolygons[Configuration][i + 1]];
        int& vertex =
            grid.vertexIndices_[3 * (bottomLeft + size_t(p.dx) * size_t(grid.nodesY_) + p.dy) +
                                p.slot];
        if (vertex == -1) {
            vertex = int(vertices.size());
            const float px = grid.nodeX_[size_t(x + p.dx)], py = grid.nodeY_[size_t(y + p.dy)];
            // The midpoints as the centre plus half a cell on one axis and zero on the other.
            if (p.slot == 0)
                vertices.emplace_back(px, py, 0.0f);
            else if (p.slot == 1)
                vertices.emplace_back(px + 0.0f, py + half, 0.0f);
            else
                vertices.emplace_back(px + half, py + 0.0f, 0.0f);
        }
        index[i] = vertex;
    }
    // A fan from the first point.
    const int first = int(trianglesMade_);
    int* out = NewTriangles(count - 2);
    for (int i = 2; i < count; ++i, out += 3)
        out[0] = index[0], out[1] = index[i - 1], out[2] = index[i];
    triangleDictionary.AddFan(index, count, first);
}

inline void MeshGenerator::TriangulateSquare(int x, int y) {
    switch (squareGrid.configuration(x, y)) {
    case 1:
        TriangulateAs<1>(x, y);
        break;
    case 2:
        TriangulateAs<2>(x, y);
        break;
    case 3:
        TriangulateAs<3>(x, y);
        break;
    case 4:
        TriangulateAs<4>(x, y);
        break;
    case 5:
        TriangulateAs<5>(x, y);
        break;
    case 6:
        TriangulateAs<6>(x, y);
        break;
    case 7:
        TriangulateAs<7>(x, y);
        break;
    case 8:
        TriangulateAs<8>(x, y);
        break;
    case 9:
        TriangulateAs<9>(x, y);
        break;
    case 10:
        TriangulateAs<10>(x, y);
        break;
    case 11:
        TriangulateAs<11>(x, y);
        break;
    case 12:
        TriangulateAs<12>(x, y);
        break;
    case 13:
        TriangulateAs<13>(x, y);
        break;
    case 14:
        TriangulateAs<14>(x, y);
        break;
    case 15:
        TriangulateAs<15>(x, y);
        break;
    default:
        break; // 0: all floor
    }
}

bool MeshGenerator::CircleTouchesCave(Vec2 centre, float radius) const {
    if (squareGrid.countX() == 0 || squareGrid.countY() == 0 || triangles.empty()) return false;
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) return false;
    float r = radius > 0 && std::isfinite(radius) ? radius : 0.0f;
    if (attached_) { // the mesh lives in the node's space
        Affine2 world = node().WorldMatrix();
        centre = world.Inverse().Apply(centre);
        float scale = world.UniformScale();
        r = scale > 0 ? r / scale : r;
    }
    // The squares a circle's bounds reach; a triangle never leaves its own square.
    auto firstSquare = [&](float v, float origin, int count) {
        return std::clamp(int(std::floor((v - origin) / squareSize_)), 0, count - 1);
    };
    float slack = squareSize_ * 1e-4f;
    int x0 = firstSquare(centre.x - r - slack, firstSquareCorner_.x, squareGrid.countX());
    int x1 = firstSquare(centre.x + r + slack, firstSquareCorner_.x, squareGrid.countX());
    int y0 = firstSquare(centre.y - r - slack, firstSquareCorner_.y, squareGrid.countY());
    int y1 = firstSquare(centre.y + r + slack, firstSquareCorner_.y, squareGrid.countY());
    float r2 = r * r;
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            size_t i = size_t(x) * size_t(squareGrid.countY()) + size_t(y);
            for (int t = squareTriangleStart_[i]; t < squareTriangleStart_[i + 1]; ++t)
                if (TriangleTouchesCircle(t, centre, r2)) return true;
        }
    }
    return false;
}

namespace {
float SegmentDistanceSquared(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.LengthSquared();
    float t = len2 > 0 ? Clamp01(Dot(p - a, ab) / len2) : 0.0f;
    return (a + ab * t - p).LengthSquared();
}
} // namespace

bool MeshGenerator::TriangleTouchesCircle(int t, Vec2 centre, float radiusSquared) const {
    Vec2 a = vertices[size_t(triangles[size_t(t) * 3])].xy();
    Vec2 b = vertices[size_t(triangles[size_t(t) * 3 + 1])].xy();
    Vec2 c = vertices[size_t(triangles[size_t(t) * 3 + 2])].xy();
    // Centre inside (either winding), or an edge within the radius.
    float d1 = Cross(b - a, centre - a), d2 = Cross(c - b, centre - b),
          d3 = Cross(a - c, centre - c);
    bool hasNeg = d1 < 0 || d2 < 0 || d3<0, hasPos = d1> 0 || d2 > 0 || d3 > 0;
    if (!(hasNeg && hasPos)) return true;
    return SegmentDistanceSquared(centre, a, b) <= radiusSquared ||
           SegmentDistanceSquared(centre, b, c) <= radiusSquared ||
           SegmentDistanceSquared(centre, c, a) <= radiusSquared;
}
