// Shape builders: filled area, triangle orientation and the anti-aliasing fringe.

#include "engine/render/Shapes.hpp"
#include "engine/render/Fringe.hpp"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Half the cross product of two sides gives a signed area: (0,0), (1,0), (0,1) yields 0.5 and
// swapping the last two yields -0.5. Here t is an offset into indices, so it moves in steps of
// three.
float TriangleArea(const Mesh& m, size_t t) {
    Vec2 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
         c = m.vertices[m.indices[t + 2]].position;
    return Cross(b - a, c - a) * 0.5f;
}

// Fringe triangles reach out to vertices with zero alpha, so one transparent corner is enough to
// rule a triangle out. This works because the shapes in Cases are filled with an opaque colour.
bool IsFillTriangle(const Mesh& m, size_t t) {
    for (int k = 0; k < 3; ++k)
        if (m.vertices[m.indices[t + k]].color.a == 0) return false;
    return true;
}

struct ShapeCase {
    std::string name;
    // Appends the shape to the mesh; the flag switches the anti-aliasing fringe on or off.
    std::function<void(Mesh&, bool)> build;
    float area; // of the filled part, local units²
    // A fraction of the area, not an absolute error: the check multiplies the two.
    float tolerance;
};

// Expected areas are those of the exact shapes, while curves are cut into chords. A circle of 64
// segments has area 32 × sin(2π/64) = 3.1365 per unit radius squared, 0.16% below π, so curved
// cases get a looser tolerance than straight ones.
std::vector<ShapeCase> Cases() {
    const Color c{0.2f, 0.4f, 0.6f, 1};
    const float pi = kPi;
    return {
        {"circle",
         [=](Mesh& m, bool aa) {
             Shapes::FillCircle(m, {1, 2}, 2, c, 0, aa);
         },
         pi * 4, 0.02f},
        {"ellipse",
         [=](Mesh& m, bool aa) {
             Shapes::FillEllipse(m, {0, 0}, {3, 1}, c, 0, aa);
         },
         pi * 3, 0.02f},
        {"rounded rect",
         [=](Mesh& m, bool aa) {
             // Each corner loses a square of side 0.5 less a quarter circle. The four together
             // lose (4 - π) × 0.25, about 0.054, from the full 4 × 2.
             Shapes::FillRoundedRect(m, Bounds2::FromMinMax({0, 0}, {4, 2}), 0.5f, c, 0, aa);
         },
         8 - (4 - pi) * 0.25f, 0.01f},
        {"pill rounded rect",
         [=](Mesh& m, bool aa) {
             // Radius 5 does not fit a rectangle 2 high. The expected area is that of radius 1,
             // half the short side, so the ends become half circles.
             Shapes::FillRoundedRect(m, Bounds2::FromMinMax({0, 0}, {4, 2}), 5, c, 0, aa);
         },
         8 - (4 - pi), 0.02f},
        {"capsule",
         [=](Mesh& m, bool aa) {
             // The axis from (0,0) to (3,4) is 5 long, giving a 5 × 2 body plus two half circles
             // of radius 1.
             Shapes::FillCapsule(m, {0, 0}, {3, 4}, 1, c, 0, aa);
         },
         pi + 5 * 2, 0.02f},
        {"ring",
         [=](Mesh& m, bool aa) {
             Shapes::FillRing(m, {0, 0}, 1, 2, c, 0, 360, 0, aa);
         },
         pi * 3, 0.02f},
        {"arc",
         [=](Mesh& m, bool aa) {
             // The angles are start and end in degrees, not start and sweep: the expected area is
             // a quarter of the ring, which 90 to 180 gives.
             Shapes::FillRing(m, {0, 0}, 1, 2, c, 90, 180, 0, aa);
         },
         pi * 3 / 4, 0.01f},
        {"concave polygon",
         [=](Mesh& m, bool aa) {
             // A U shape: a 3 × 3 square less a notch 1 wide and 2 deep. A fan from one corner
             // would cover the notch and make the sum too large.
             Vec2 pts[] = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
             Shapes::FillPolygon(m, pts, c, aa);
         },
         7, 1e-4f},
        {"butt stroke",
         [=](Mesh& m, bool aa) {
             // The centre line is 4 + 3 long and the stroke 0.5 wide. At the mitred corner the
             // outer side gains what the inner side loses, so length times width holds exactly.
             Vec2 pts[] = {{0, 0}, {4, 0}, {4, 3}};
             Shapes::StrokePolyline(m, pts, 0.5f, c, Shapes::LineCap::Butt, false, aa);
         },
         0.5f * 7, 1e-3f},
        {"round stroke",
         [=](Mesh& m, bool aa) {
             // The two round caps are half circles of radius 0.5, half the stroke width, and add
             // π/4 between them.
             Vec2 pts[] = {{0, 0}, {4, 0}};
             Shapes::StrokePolyline(m, pts, 1, c, Shapes::LineCap::Round, false, aa);
         },
         4 + pi * 0.25f, 0.01f},
        {"square stroke",
         [=](Mesh& m, bool aa) {
             // Square caps extend the line by half its width at each end, so a length of 4 becomes
             // 5.
             Vec2 pts[] = {{0, 0}, {4, 0}};
             Shapes::StrokePolyline(m, pts, 1, c, Shapes::LineCap::Square, false, aa);
         },
         5, 1e-3f},
        {"closed stroke",
         [=](Mesh& m, bool aa) {
             // The stroke straddles its path by 0.5 on each side: a 5 × 5 outline around a 3 × 3
             // hole.
             Vec2 pts[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
             Shapes::StrokePolyline(m, pts, 1, c, Shapes::LineCap::Butt, true, aa);
         },
         25 - 9, 1e-3f},
    };
}

TEST(Shapes, FillCoversTheShapeWithUprightTriangles) {
    for (const ShapeCase& s : Cases()) {
        for (bool aa : {true, false}) {
            SCOPED_TRACE(s.name + (aa ? " anti-aliased" : " hard"));
            Mesh m;
            s.build(m, aa);
            ASSERT_FALSE(m.Empty());
            float fill = 0;
            for (size_t t = 0; t < m.indices.size(); t += 3) {
                // An assertion rather than an expectation, because the helpers below use these
                // indices to read the vertex array.
                ASSERT_LT(m.indices[t], m.vertices.size());
                if (!IsFillTriangle(m, t)) continue;
                float a = TriangleArea(m, t);
                // The small negative allowance is for rounding in triangles of almost no area. A
                // triangle wound the wrong way would also subtract from the sum.
                EXPECT_GE(a, -1e-5f) << "inverted fill triangle " << t / 3;
                fill += a;
            }
            // Comparing the sum finds gaps, which make it too small, and overlaps, which make it
            // too large, without fixing how a builder splits its shape.
            EXPECT_NEAR(fill, s.area, s.area * s.tolerance);
        }
    }
}

TEST(Shapes, FringeVerticesAreTransparentAndNudgedHalfAPixelOutwards) {
    for (const ShapeCase& s : Cases()) {
        SCOPED_TRACE(s.name);
        Mesh m;
        s.build(m, true);
        int outer = 0, inner = 0;
        for (const MeshVertex& v : m.vertices) {
            // The fringe is an offset in pixels kept apart from the position, which is in local
            // units, so its length does not depend on the size of the shape.
            float len = v.fringe.Length();
            if (v.color.a == 0) {
                ++outer;
                // Half a pixel on straight edges, up to a clipped mitre at sharp corners.
                EXPECT_GE(len, 0.5f - 1e-4f);
                EXPECT_LE(len, 2.0f + 1e-4f);
            } else if (len > 0) {
                // Filled vertices with no offset, such as the centre of a circle, belong to
                // neither count.
                ++inner;
            }
        }
        EXPECT_GT(outer, 0);
        EXPECT_EQ(outer, inner); // each outer vertex has a filled partner nudged inwards
    }
}

TEST(Shapes, CircleFringeNormalsAreRadialAndUnitHalfPixel) {
    Mesh m;
    // The circle is centred off the origin so that normals measured from the origin instead of the
    // centre would fail.
    Shapes::FillCircle(m, {3, -1}, 2, Color::White());
    for (const MeshVertex& v : m.vertices) {
        if (v.color.a != 0) continue;
        Vec2 radial = (v.position - Vec2{3, -1}).Normalized();
        // For two unit vectors a dot product of 1 means the same direction, so this also fails for
        // a fringe that points inwards.
        EXPECT_NEAR(Dot(v.fringe.Normalized(), radial), 1.0f, 1e-4f);
        EXPECT_NEAR(v.fringe.Length(), 0.5f, 1e-3f); // unit normal × half a pixel
    }
}

TEST(Shapes, RingHoleFringePointsIntoTheHole) {
    Mesh m;
    Shapes::FillRing(m, {0, 0}, 1, 2, Color::White());
    int holeSide = 0;
    for (const MeshVertex& v : m.vertices) {
        // Radius 1.5 lies midway between the two edges, so the transparent vertices left are those
        // around the hole. Positions do not include the fringe offset.
        if (v.color.a != 0 || v.position.Length() > 1.5f) continue;
        ++holeSide;
        // Away from the filled band means towards the centre here, against the vertex's own
        // position, hence a negative dot product.
        EXPECT_LT(Dot(v.fringe, v.position), 0);
    }
    // One vertex for each of the 64 segments of a full turn: the place where the ring closes adds
    // no duplicate.
    EXPECT_EQ(holeSide, 64);
}

// A rectangle is written out directly (particles draw thousands of them); it must be the rim and
// fill the general polygon path builds, vertex for vertex.
TEST(Shapes, RectangleIsTheGeneralRimExactly) {
    const Bounds2 rects[] = {
        Bounds2::FromMinMax({0, 0}, {1, 1}), Bounds2::FromCenterSize({3.7f, -1.3f}, {0.07f, 0.07f}),
        Bounds2::FromMinMax({-250.5f, 10}, {-0.25f, 10.003f}), // long and thin
        Bounds2::FromCenterSize({1e4f, 1e4f}, {2e-6f, 5}),     // barely wider than nothing
    };
    for (const Bounds2& rect : rects) {
        SCOPED_TRACE(testing::Message() << rect.min.x << "," << rect.min.y);
        const Color color{0.2f, 0.4f, 0.6f, 0.8f};
        Mesh fast, general;
        Shapes::FillRect(fast, rect, color);
        // The corners must run in the order FillRect writes them, from the minimum along x first,
        // because vertices are compared by index.
        Vec2 pts[4] = {rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
        Rim rim = AddRim(general, pts, std::span(&color, 1), true);
        // AddRim's vertices get their halfWidth here by hand, to match what FillRect stores: half
        // the shorter side, so 0.035 for the 0.07 square.
        for (MeshVertex& v : general.vertices)
            v.halfWidth = 0.5f * std::min(rect.Size().x, rect.Size().y);
        // The split must run along the same diagonal, corner 0 to corner 2, since the index lists
        // are compared too.
        general.AddTriangle(rim[0], rim[1], rim[2]);
        general.AddTriangle(rim[0], rim[2], rim[3]);
        ASSERT_EQ(fast.vertices.size(), general.vertices.size());
        EXPECT_EQ(fast.indices, general.indices);
        for (size_t i = 0; i < fast.vertices.size(); ++i) {
            const MeshVertex &a = fast.vertices[i], &b = general.vertices[i];
            // Equality without a tolerance is intended: both paths have to do the same arithmetic,
            // so reordering a sum in one of them can fail here.
            EXPECT_TRUE(a.position == b.position && a.fringe == b.fringe && a.color == b.color &&
                        a.halfWidth == b.halfWidth)
                << "vertex " << i << ": fringe " << a.fringe.x << "," << a.fringe.y << " against "
                << b.fringe.x << "," << b.fringe.y;
        }
    }
}

TEST(Shapes, HardEdgesAddNoFringe) {
    Mesh m;
    Shapes::FillCircle(m, {0, 0}, 1, Color::White(), 0, false);
    for (const MeshVertex& v : m.vertices) {
        EXPECT_EQ(v.color.a, 1);
        EXPECT_EQ(v.fringe, Vec2{});
    }
}

TEST(Shapes, RadialGradientRunsFromCentreToEdge) {
    Mesh m;
    // The edge colour is half transparent, so its alpha can be told from both the opaque centre
    // and the fringe.
    const Color in{1, 1, 0, 1}, out{1, 0, 0, 0.5f};
    Shapes::FillRadialGradient(m, {0, 0}, 1, in, out);
    for (const MeshVertex& v : m.vertices) {
        // The three groups are told apart by exact position and alpha. Fringe vertices keep the
        // edge's red, green and blue and drop alpha to 0, so the soft edge fades without shifting
        // in hue.
        if (v.position == Vec2{})
            EXPECT_EQ(v.color, in);
        else if (v.color.a != 0)
            EXPECT_EQ(v.color, out);
        else
            EXPECT_EQ(v.color, out.WithAlpha(0));
    }
}

TEST(Shapes, DegenerateInputBuildsNothing) {
    Mesh m;
    // The repeated last point leaves two distinct points, which enclose no area.
    Vec2 line[] = {{0, 0}, {1, 0}, {1, 0}};
    Shapes::FillPolygon(m, line, Color::White());
    Shapes::FillCircle(m, {0, 0}, 0, Color::White());
    // The inner radius is larger than the outer one, so there is no band to fill.
    Shapes::FillRing(m, {0, 0}, 2, 1, Color::White());
    Vec2 dot[] = {{0, 0}};
    Shapes::StrokePolyline(m, dot, 1, Color::White());
    Shapes::FillRect(m, Bounds2{}, Color::White());
    // The calls share one mesh, so a single check covers them all; a failure does not say which
    // shape added something.
    EXPECT_TRUE(m.Empty());
}

TEST(EdgeFringe, GridMeshGetsAFringeOnItsBoundaryOnly) {
    // 2 × 2 cells, the two halves wound opposite ways as a grid mesher may.
    Mesh m;
    // Vertices go in row by row, three to a row, so at(x, y) is y × 3 + x and the centre is number
    // 4.
    for (int y = 0; y <= 2; ++y)
        for (int x = 0; x <= 2; ++x)
            m.AddVertex({float(x), float(y)}, Color::White());
    auto at = [](int x, int y) { return static_cast<uint32_t>(y * 3 + x); };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            // Cells on the left have positive area and cells on the right negative. The outward
            // side of an edge therefore cannot be taken from winding alone.
            if (x == 0) {
                m.AddTriangle(at(x, y), at(x + 1, y), at(x + 1, y + 1));
                m.AddTriangle(at(x, y), at(x + 1, y + 1), at(x, y + 1));
            } else {
                m.AddTriangle(at(x, y), at(x + 1, y + 1), at(x + 1, y));
                m.AddTriangle(at(x, y), at(x, y + 1), at(x + 1, y + 1));
            }
        }
    AddEdgeFringe(m);
    // The 9 grid vertices stay, and the 8 on the boundary each gain one transparent partner.
    EXPECT_EQ(m.vertices.size(), 9u + 8u);
    // The 4 cells hold 8 triangles, and each of the 8 boundary edges adds a strip of two.
    EXPECT_EQ(m.TriangleCount(), 8u + 16u);
    EXPECT_EQ(m.vertices[at(1, 1)].fringe, Vec2{}); // interior
    // A corner moves along the diagonal: a mitre of √2 half pixels.
    Vec2 corner = m.vertices[at(0, 0)].fringe;
    // The filled vertex moves inwards, towards positive x and y at this corner, by half a pixel
    // from each of its two edges.
    EXPECT_NEAR(corner.x, 0.5f, 1e-5f);
    EXPECT_NEAR(corner.y, 0.5f, 1e-5f);
    // This vertex sits where the two windings meet, so both neighbouring cells must agree that
    // inwards is positive y.
    Vec2 side = m.vertices[at(1, 0)].fringe;
    EXPECT_NEAR(side.x, 0, 1e-5f);
    EXPECT_NEAR(side.y, 0.5f, 1e-5f);
    // Fringe vertices are appended after the existing ones, so indices taken before the call stay
    // valid.
    for (size_t i = 9; i < m.vertices.size(); ++i)
        EXPECT_EQ(m.vertices[i].color.a, 0);
}

// The batch normalisation gives Normalized's bits for every vector, whatever the count (the
// four-wide steps and the rest), zero and near-zero vectors, huge and tiny ones included.
TEST(EdgeFringe, NormalizeEachIsNormalizedBitForBit) {
    const std::vector<Vec2> pool = {{3, 4},      {-0.2f, 0.7f},  {0, 0},         {1e-7f, 0},
                                    {0, -5e-7f}, {1e30f, 1e30f}, {-1e-20f, 3},   {0.3f, -0.1f},
                                    {7, 0},      {-0.0f, 2},     {5e-7f, 5e-7f}, {1, 1}};
    // Prefixes of 0 to 12 vectors run through each remainder of a division by four, the empty list
    // included.
    for (size_t count = 0; count <= pool.size(); ++count) {
        std::vector<Vec2> v(pool.begin(), pool.begin() + std::ptrdiff_t(count));
        NormalizeEach(v);
        for (size_t i = 0; i < count; ++i) {
            const Vec2 want = pool[i].Normalized();
            // Bytes are compared because == would accept -0 for 0 and would reject equal NaNs. The
            // pool provokes such cases: squaring 1e30 overflows a float.
            EXPECT_EQ(std::memcmp(&v[i], &want, sizeof want), 0)
                << count << " vectors, #" << i << ": " << v[i].x << "," << v[i].y;
        }
    }
}

} // namespace

namespace {
// Segments of a circle built alone: its filled rim has one vertex per segment.
int CircleSegments(float radius) {
    Mesh m;
    Shapes::FillCircle(m, {0, 0}, radius, Color::White());
    // A soft circle has a centre, n filled rim vertices and n transparent ones: 129 vertices make
    // 64 segments.
    return int(m.vertices.size() - 1) / 2;
}
} // namespace

// Inside a detail scope a circle gets as many segments as keep its chords within the error on
// screen; outside one, or when that would take more, the fixed count.
TEST(Shapes, DetailScopeTakesSegmentsFromTheRadiusOnScreen) {
    EXPECT_EQ(CircleSegments(0.5f), 64);
    struct Case {
        // Scale times radius is the radius in pixels; the cases give 1, 3, 27, 100 and 5000.
        float pixelsPerUnit;
        float radius;
    } cases[] = {{1, 1}, {10, 0.3f}, {100, 0.27f}, {100, 1}, {1000, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelsPerUnit * c.radius);
        Shapes::DetailScope detail(c.pixelsPerUnit);
        int n = CircleSegments(c.radius);
        float pixels = c.radius * c.pixelsPerUnit;
        // The largest gap between a chord and its arc is r × (1 - cos(π/n)). A radius of 100
        // pixels cut into 64 segments misses by 0.12 pixels, into 32 by 0.48.
        float chordError = pixels * (1 - std::cos(kPi / float(n)));
        EXPECT_LE(n, 64);
        EXPECT_GE(n, Shapes::kMinFullTurnSegments);
        // At either limit the count no longer follows from the error: the minimum may be finer
        // than needed and the cap of 64 coarser.
        if (n < 64 && n > Shapes::kMinFullTurnSegments) {
            // The extra 0.1% absorbs rounding, as the test computes the error again by its own
            // formula.
            EXPECT_LE(chordError, Shapes::kMaxChordError * 1.001f);
            // and not needlessly many: one fewer would miss
            EXPECT_GT(pixels * (1 - std::cos(kPi / float(n - 1))), Shapes::kMaxChordError);
        }
    }
    {
        Shapes::DetailScope outer(10);
        { Shapes::DetailScope inner(1000); }
        EXPECT_EQ(CircleSegments(1), CircleSegments(1)); // the outer scale is back
        // A radius of 10 pixels needs fewer than 64 segments, so this fails if the end of the
        // inner scope also ended the outer one.
        EXPECT_LT(CircleSegments(1), 64);
    }
    // With the last scope gone the fixed count applies again. A scope left behind would change
    // shapes built later.
    EXPECT_EQ(CircleSegments(1), 64);
}

// A shape's size on screen only picks its segment counts: where the recorded counts hold at
// another size, building there gives the same mesh; where one changes, SameAt says so.
TEST(Shapes, SegmentChoicesTellWhenAnotherSizeBuildsTheSameMesh) {
    // Both guards work through their lifetime: the scope sets the size and the recording notes the
    // segment counts chosen in choices, until the lambda returns.
    auto build = [](float pixelsPerUnit, Shapes::SegmentChoices& choices) {
        Mesh m;
        Shapes::DetailScope detail(pixelsPerUnit);
        Shapes::SegmentChoices::Recording recording(choices);
        Shapes::FillRoundedRect(m, Bounds2::FromMinMax({0, 0}, {2, 1}), 0.4f, Color::White());
        Shapes::FillCircle(m, {3, 0}, 0.2f, Color::White());
        Shapes::FillRect(m, Bounds2::FromMinMax({4, 0}, {5, 1}), Color::White());
        return m;
    };
    Shapes::SegmentChoices choices;
    Mesh at20 = build(20, choices);
    EXPECT_TRUE(choices.SameAt(20));
    float same = 20;
    // Climbs in steps of 1%, 20 to 20.2 to 20.402 and so on, and stops at the last size tried for
    // which the recorded counts still hold.
    while (choices.SameAt(same * 1.01f))
        same *= 1.01f;
    ASSERT_GT(same, 20.0f) << "a slightly larger size cuts the curves alike";
    Shapes::SegmentChoices again;
    // Builds the shapes afresh at the size found, so SameAt's answer is checked against a real
    // mesh. The second set of choices just receives the recording.
    Mesh there = build(same, again);
    ASSERT_EQ(there.vertices.size(), at20.vertices.size());
    // Positions are compared exactly: the size may influence how many segments there are, but not
    // where they lie.
    for (size_t i = 0; i < there.vertices.size(); ++i)
        EXPECT_EQ(there.vertices[i].position, at20.vertices[i].position);
    EXPECT_EQ(there.indices, at20.indices);
    // The loop ended because one more step of 1% already fails; this size is about four times
    // larger still.
    EXPECT_FALSE(choices.SameAt(same * 1.01f * 1.01f * 4)) << "much larger: more segments";
    EXPECT_FALSE(choices.SameAt(0)) << "an unknown size takes the full count";

    Shapes::SegmentChoices none; // nothing curved was built
    Mesh flat;
    {
        Shapes::DetailScope detail(5);
        Shapes::SegmentChoices::Recording recording(none);
        Shapes::FillRect(flat, Bounds2::FromMinMax({0, 0}, {1, 1}), Color::White());
    }
    // With no segment count recorded there is nothing a new size could change, so the flat mesh
    // can be reused at 500 although it was built at 5.
    EXPECT_TRUE(none.SameAt(500));
}
