#include "game/cave/MeshGenerator.hpp"

#include "engine/Node.hpp"
#include "engine/scenedata/Schema.hpp"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

MeshGenerator::Square::Square(ControlNode& tl, ControlNode& tr, ControlNode& br, ControlNode& bl)
    : topLeft(&tl), topRight(&tr), bottomRight(&br), bottomLeft(&bl), centreTop(&tl.right),
      centreRight(&br.above), centreBottom(&bl.right), centreLeft(&bl.above),
      configuration((tl.active ? 8 : 0) + (tr.active ? 4 : 0) + (br.active ? 2 : 0) +
                    (bl.active ? 1 : 0)) {}

void MeshGenerator::SquareGrid::Rebuild(const CaveGrid& map, float squareSize) {
    int nodeCountX = map.width(), nodeCountY = map.height();
    float mapWidth = float(nodeCountX) * squareSize;
    float mapHeight = float(nodeCountY) * squareSize;
    squares_.clear(); // before the nodes they point at
    controlNodes_.clear();
    controlNodes_.reserve(size_t(nodeCountX) * size_t(nodeCountY)); // no move once pointed at
    for (int x = 0; x < nodeCountX; ++x) {
        for (int y = 0; y < nodeCountY; ++y) {
            Vec3 position(-mapWidth / 2 + float(x) * squareSize + squareSize / 2,
                          -mapHeight / 2 + float(y) * squareSize + squareSize / 2, 0);
            controlNodes_.emplace_back(position, map(x, y) == 1, squareSize);
        }
    }
    countX_ = std::max(nodeCountX - 1, 0);
    countY_ = std::max(nodeCountY - 1, 0);
    squares_.reserve(size_t(countX_) * size_t(countY_));
    auto at = [&](int x, int y) -> ControlNode& {
        return controlNodes_[size_t(x) * size_t(nodeCountY) + size_t(y)];
    };
    for (int x = 0; x < countX_; ++x)
        for (int y = 0; y < countY_; ++y)
            squares_.emplace_back(at(x, y + 1), at(x + 1, y + 1), at(x + 1, y), at(x, y));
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
    s.Field("is2D", is2D);
}

void MeshGenerator::GenerateMesh(const CaveGrid& map, float squareSize) {
    triangleDictionary.Clear();
    outlines.clear();
    checkedVertices.Clear();
    wallPaths.clear();
    wallVertices.clear();
    wallTriangles.clear();

    squareGrid.Rebuild(map, squareSize);
    // Three nodes per cell (its centre and two midpoints) bound the vertex indices.
    checkedVertices.Reset(3 * size_t(map.width()) * size_t(map.height()));
    vertices.clear();
    triangles.clear();
    squareTriangleStart_.clear();
    squareTriangleStart_.reserve(size_t(squareGrid.countX()) * size_t(squareGrid.countY()) + 1);
    for (int x = 0; x < squareGrid.countX(); ++x) {
        for (int y = 0; y < squareGrid.countY(); ++y) {
            squareTriangleStart_.push_back(int(triangles.size() / 3));
            TriangulateSquare(squareGrid.squares(x, y));
        }
    }
    squareTriangleStart_.push_back(int(triangles.size() / 3));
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

// The fan helpers first, so the squares' switch can inline them.
inline void MeshGenerator::MeshFromPoints(std::initializer_list<Node*> points) {
    AssignVertices(points);
    // A fan from the first point.
    const Node* const* p = points.begin();
    for (size_t i = 2; i < points.size(); ++i)
        CreateTriangle(*p[0], *p[i - 1], *p[i]);
}

inline void MeshGenerator::AssignVertices(std::initializer_list<Node*> points) {
    for (Node* point : points) {
        if (point->vertexIndex == -1) {
            point->vertexIndex = int(vertices.size());
            vertices.push_back(point->position);
        }
    }
}

inline void MeshGenerator::CreateTriangle(const Node& a, const Node& b, const Node& c) {
    triangles.push_back(a.vertexIndex);
    triangles.push_back(b.vertexIndex);
    triangles.push_back(c.vertexIndex);
    Triangle triangle(a.vertexIndex, b.vertexIndex, c.vertexIndex, int(triangles.size() / 3) - 1);
    AddTriangleToDictionary(triangle.vertexIndexA, triangle);
    AddTriangleToDictionary(triangle.vertexIndexB, triangle);
    AddTriangleToDictionary(triangle.vertexIndexC, triangle);
}

inline void MeshGenerator::AddTriangleToDictionary(int vertexIndexKey, const Triangle& triangle) {
    triangleDictionary.Add(vertexIndexKey, triangle);
}

void MeshGenerator::TriangulateSquare(Square& s) {
    Node *tl = s.topLeft, *tr = s.topRight, *br = s.bottomRight, *bl = s.bottomLeft;
    Node *cT = s.centreTop, *cR = s.centreRight, *cB = s.centreBottom, *cL = s.centreLeft;
    switch (s.configuration) {
    case 0:
        break;
    // One corner.
    case 1:
        MeshFromPoints({cL, cB, bl});
        break;
    case 2:
        MeshFromPoints({br, cB, cR});
        break;
    case 4:
        MeshFromPoints({tr, cR, cT});
        break;
    case 8:
        MeshFromPoints({tl, cT, cL});
        break;
    // Two corners; diagonal pairs join across the square as one polygon.
    case 3:
        MeshFromPoints({cR, br, bl, cL});
        break;
    case 6:
        MeshFromPoints({cT, tr, br, cB});
        break;
    case 9:
        MeshFromPoints({tl, cT, cB, bl});
        break;
    case 12:
        MeshFromPoints({tl, tr, cR, cL});
        break;
    case 5:
        MeshFromPoints({cT, tr, cR, cB, bl, cL});
        break;
    case 10:
        MeshFromPoints({tl, cT, cR, br, cB, cL});
        break;
    // Three corners.
    case 7:
        MeshFromPoints({cT, tr, br, bl, cL});
        break;
    case 11:
        MeshFromPoints({tl, cT, cR, br, bl});
        break;
    case 13:
        MeshFromPoints({tl, tr, cR, cB, bl});
        break;
    case 14:
        MeshFromPoints({tl, tr, br, cB, cL});
        break;
    // Solid: its corners are inside the rock, never on an outline.
    case 15:
        MeshFromPoints({tl, tr, br, bl});
        checkedVertices.Insert(tl->vertexIndex);
        checkedVertices.Insert(tr->vertexIndex);
        checkedVertices.Insert(br->vertexIndex);
        checkedVertices.Insert(bl->vertexIndex);
        break;
    default:
        break;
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
