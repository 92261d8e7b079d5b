// Ear clipping: every simple outline becomes n - 2 counter-clockwise triangles covering it.

#include "engine/render/Triangulate.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

// The sign is kept: counter-clockwise corners give a positive area, clockwise ones a negative
// area. The main test relies on this to spot an inverted triangle. (0,0), (1,0), (0,1) gives 0.5.
float TriangleArea(Vec2 a, Vec2 b, Vec2 c) {
    return Cross(b - a, c - a) * 0.5f;
}

// Even-odd test: a ray runs from p towards larger x and each edge it crosses flips the answer. j
// starts at the last point, so the closing edge is counted too.
bool InsidePolygon(Vec2 p, const std::vector<Vec2>& poly) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        // One end must be strictly above p and the other not, so a corner level with p is not
        // counted twice. Horizontal edges fail this check, which also keeps the division below
        // from having a zero divisor.
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            inside = !inside;
    }
    return inside;
}

// Gives points * 2 corners, counter-clockwise from the top, alternating between the two radii.
// Five points make ten corners 36 degrees apart.
std::vector<Vec2> Star(int points, float outer, float inner) {
    std::vector<Vec2> out;
    for (int i = 0; i < points * 2; ++i) {
        float a = (90.0f + i * 180.0f / points) * kDeg2Rad, r = i % 2 ? inner : outer;
        out.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    return out;
}

struct Case {
    std::string name;
    std::vector<Vec2> points;
};

std::vector<Case> Cases() {
    std::vector<Case> cases = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"clockwise L", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}},
        {"U", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
        {"collinear edges",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {1.5f, 2}, {0, 2}, {0, 1}}},
        {"collinear notch", {{0, 0}, {4, 0}, {4, 2}, {3, 2}, {2, 1}, {1, 2}, {0, 2}, {0, 1}}},
        {"comb",
         {{0, 0},
          {5, 0},
          {5, 3},
          {4, 3},
          {4, 1},
          {3, 1},
          {3, 3},
          {2, 3},
          {2, 1},
          {1, 1},
          {1, 3},
          {0, 3}}},
        {"spiral-ish",
         {{0, 0}, {4, 0}, {4, 4}, {1, 4}, {1, 2}, {2, 2}, {2, 3}, {3, 3}, {3, 1}, {0, 1}}},
        {"star", Star(5, 1.0f, 0.4f)},
        {"thin star", Star(12, 10.0f, 1.0f)},
    };
    return cases;
}

TEST(Triangulate, SimplePolygonsBecomeNMinusTwoCoveringTriangles) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> idx;
        // The base of 7 is added to every index, so output that ignored it would fail the range
        // check below.
        EXPECT_TRUE(TriangulatePolygon(c.points, idx, 7));
        ASSERT_EQ(idx.size(), (c.points.size() - 2) * 3);
        float sum = 0;
        for (size_t t = 0; t < idx.size(); t += 3) {
            // The subtraction is unsigned: an index below 7 wraps to a huge number, so one
            // comparison checks both ends of the range.
            for (int k = 0; k < 3; ++k)
                ASSERT_LT(idx[t + k] - 7, c.points.size());
            Vec2 a = c.points[idx[t] - 7], b = c.points[idx[t + 1] - 7],
                 d = c.points[idx[t + 2] - 7];
            float area = TriangleArea(a, b, d);
            // Outlines with collinear points may yield triangles of zero area, so rounding just
            // below zero is allowed.
            EXPECT_GE(area, -1e-6f) << "inverted triangle " << t / 3;
            sum += area;
            // The centre of a flat triangle can lie on the outline itself, where the inside test
            // has no dependable answer.
            if (area > 1e-4f) {
                EXPECT_TRUE(InsidePolygon((a + b + d) / 3.0f, c.points));
            }
        }
        // The clockwise L has a signed area of -3, while its triangles add up to +3, hence the
        // absolute value.
        EXPECT_NEAR(sum, std::fabs(SignedArea(c.points)), 1e-4f);
    }
}

TEST(Triangulate, SignedAreaFollowsWinding) {
    std::vector<Vec2> ccw = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    EXPECT_FLOAT_EQ(SignedArea(ccw), 2.0f);
    std::vector<Vec2> cw(ccw.rbegin(), ccw.rend());
    EXPECT_FLOAT_EQ(SignedArea(cw), -2.0f);
}

TEST(Triangulate, SelfCrossingOutlineIsReportedButStillFilled) {
    // The edges (0,0)-(2,2) and (2,0)-(0,2) cross at (1,1), and the two halves cancel to a signed
    // area of zero.
    std::vector<Vec2> bowTie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    std::vector<uint32_t> idx;
    EXPECT_FALSE(TriangulatePolygon(bowTie, idx));
    EXPECT_EQ(idx.size(), 6u);
    // Touching at a shared corner of adjacent edges is not crossing.
    std::vector<Vec2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(TriangulatePolygon(square, idx));
}

TEST(Triangulate, FewerThanThreePointsGiveNothing) {
    std::vector<Vec2> two = {{0, 0}, {1, 0}};
    std::vector<uint32_t> idx;
    // Too few points is not an error: the call succeeds and adds no indices.
    EXPECT_TRUE(TriangulatePolygon(two, idx));
    EXPECT_TRUE(idx.empty());
}

} // namespace
