// The draw list's vertices and indices, bit for bit, against a plain vertex-by-vertex reference:
// fresh, from kept colours and nudges, and from kept pixels, at every kind of transform.

#include "RecordingDevice.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Shapes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// What a mesh drawn at a transform comes out as, one vertex at a time: rotations with one scale
// push every fringe by the turned direction; anything else measures each normal.
std::vector<RenderVertex> Reference(const Mesh& mesh, const Affine2& t, const Color& color,
                                    float fringeWidth) {
    std::vector<RenderVertex> out;
    const Vec2 col0 = t.ApplyVector({1, 0}), col1 = t.ApplyVector({0, 1});
    const float det = col0.x * col1.y - col1.x * col0.y;
    // A transform that mirrors has a negative determinant. The sign is folded into the factors
    // below so that fringes keep their side: for the upright placement, {40, -40}, det is -1600,
    // and without the flip a fringe along +x would be pushed towards -x.
    const float sign = det < 0 ? -1.0f : 1.0f;
    const float nxx = col1.y * sign, nxy = -col0.y * sign, nyx = -col1.x * sign,
                nyy = col0.x * sign;
    const float absDet = std::fabs(det), uniformScale = std::sqrt(absDet);
    const float halfPixel = 0.5f * fringeWidth;
    const float len0 = col0.LengthSquared(), len1 = col1.LengthSquared();
    // Both tolerances are relative to the squared length of the first axis, so the choice does not
    // depend on the size drawn. The test on absDet matters when everything is scaled to zero: both
    // comparisons then hold as 0 <= 0, and k below would divide by zero.
    const bool similar = absDet > 0 &&
                         std::fabs(col0.x * col1.x + col0.y * col1.y) <= 1e-5f * len0 &&
                         std::fabs(len0 - len1) <= 1e-5f * len0;
    for (const MeshVertex& v : mesh.vertices) {
        Vec2 p = t.Apply(v.position);
        float coverage = 1;
        if (similar) {
            const float k = fringeWidth / uniformScale;
            const float across = v.halfWidth * uniformScale;
            // Multiplying by the reciprocal can round differently from the division in the other
            // branch, and results are compared exactly, so the two forms are not interchangeable.
            // With a fringe width of 0 the reciprocal is not taken and coverage stays 1.
            const float toCoverage = halfPixel > 0 ? 1.0f / halfPixel : 0.0f;
            // A stroke 0.01 wide has a half width of 0.005; at scale 40 that is 0.2 pixels, so
            // coverage is 0.2 / 0.5 = 0.4. A half width of 0 leaves coverage at 1 rather than
            // fading the vertex out.
            if (across > 0 && across < halfPixel) coverage = across * toCoverage;
            // Visible vertices move less as coverage drops, while fully transparent ones keep the
            // whole push, so the soft edge keeps its outer reach even on a hairline.
            const float nudge = v.color.a > 0 ? coverage : 1.0f;
            p.x += (nxx * k * v.fringe.x + nyx * k * v.fringe.y) * nudge;
            p.y += (nxy * k * v.fringe.x + nyy * k * v.fringe.y) * nudge;
        } else {
            float across = v.halfWidth * uniformScale;
            if (v.fringe.x != 0 || v.fringe.y != 0) {
                Vec2 n{nxx * v.fringe.x + nyx * v.fringe.y, nxy * v.fringe.x + nyy * v.fringe.y};
                // The flattened placement turns a fringe along x into a zero vector. The guard
                // prevents a division by zero, and such a vertex stays where it was transformed,
                // with coverage 1.
                if (n.LengthSquared() > 0) {
                    const float scale = std::sqrt(v.fringe.LengthSquared() / n.LengthSquared());
                    // Thickness is measured along this vertex's own fringe, since the axes may
                    // scale differently. At scales {30, -18} a unit fringe along y gives n a
                    // length of 30 and absDet is 540, so the half width grows by 540 / 30 = 18.
                    across = v.halfWidth * absDet * scale;
                    if (across > 0 && across < halfPixel) coverage = across / halfPixel;
                    const float nudge = v.color.a > 0 ? coverage : 1.0f;
                    p += n * (scale * fringeWidth * nudge);
                }
            } else if (across > 0 && across < halfPixel) {
                coverage = across / halfPixel;
            }
        }
        Color c = v.color * color;
        // Coverage goes into alpha before rounding to bytes; rounding first could land one step
        // away, and colours are compared exactly.
        c.a *= coverage;
        out.push_back({p, ToRgba8(c), v.uv});
    }
    return out;
}

// Shapes of every kind: soft edges, hairlines under a pixel, gradients, uvs, an odd count.
Mesh Fixture() {
    Mesh m;
    Shapes::FillCircle(m, {0, 0}, 1, {1, 0.5f, 0.25f, 1});
    Shapes::StrokePolyline(m, std::vector<Vec2>{{-1, 0}, {1, 0.5f}, {0.5f, -1}}, 0.01f,
                           Color::White());
    Shapes::FillRect(m, Bounds2::FromMinMax({-2, -1}, {-1.5f, 1}), {0.2f, 0.9f, 0.4f, 0.7f});
    Shapes::FillRing(m, {1, 1}, 0.2f, 0.4f, Color::White(), 0, 270);
    Shapes::FillRadialGradient(m, {-1, 1}, 0.5f, Color::White(), Color::Clear());
    // The pair of remainders repeats only every 35 vertices, so a uv taken from a nearby vertex
    // shows up as a mismatch.
    for (size_t i = 0; i < m.vertices.size(); ++i)
        m.vertices[i].uv = {float(i % 7) / 7, float(i % 5) / 5};
    m.AddVertex({3, 3}, {0.5f, 0.5f, 0.5f, 0.5f}, {}, {0.3f, -0.4f}); // an odd one out
    m.vertices.back().halfWidth = 0.02f;
    m.AddTriangle(0, 1, uint32_t(m.vertices.size() - 1));
    // The count ends odd whatever the shapes above produced, so a loop that takes vertices two at
    // a time has one left over. A vertex added here belongs to no triangle but is still
    // transformed and compared.
    if (m.vertices.size() % 2 == 0) m.AddVertex({-3, 3}, Color::White());
    return m;
}

struct Placement {
    const char* name;
    Affine2 at;
};
// The first four scale both axes by the same amount and take the similar branch of Reference; the
// rest take the general one. The entry called mirrored has a positive determinant, 900, while
// upright and turned have negative ones.
const Placement kPlacements[] = {
    {"upright", Affine2::TRS({100, 120}, 0, {40, -40})},
    {"turned", Affine2::TRS({90, 70}, 33, {25, -25})},
    {"mirrored", Affine2::TRS({60, 50}, 180, {-30, -30})},
    {"under a pixel", Affine2::TRS({10, 10}, 12, {0.02f, -0.02f})},
    {"squashed", Affine2::TRS({100, 80}, 0, {30, -18})},
    {"squashed and turned", Affine2::TRS({100, 80}, 71, {7, -0.3f})},
    {"skewed", Affine2{20, 3, 0.5f, -20, 40, 40}},
    {"flattened", Affine2{20, 0, 0, 0, 40, 40}},
};

struct Drawn {
    std::vector<RenderVertex> vertices;
    std::vector<uint32_t> indices;
};

// Drawn after another mesh, so the indices count from a base.
Drawn Draw(const Mesh& mesh, const Affine2& at, const Color& tint, float fringe,
           DrawnVertices* reuse) {
    static const Mesh before = [] {
        Mesh m;
        Shapes::FillRect(m, Bounds2::FromMinMax({0, 0}, {1, 1}), Color::White());
        return m;
    }();
    DrawList list;
    list.fringeWidth = fringe;
    list.AddMesh(before, Affine2::TRS({5, 5}, 0, {4, 4}));
    // Read between the two AddMesh calls, so that only the second mesh's vertices are cut out
    // below. The indices come from the whole submission, so callers must allow for the rectangle's
    // 30 in front.
    const size_t first = list.vertices().size();
    list.AddMesh(mesh, at, tint, nullptr, reuse);
    RecordingDevice device;
    list.Submit(device);
    Drawn d;
    d.vertices.assign(list.vertices().begin() + long(first), list.vertices().end());
    for (const auto& call : device.calls)
        d.indices.insert(d.indices.end(), call.indices.begin(), call.indices.end());
    return d;
}

// ASSERT_ returns from this helper alone: the first mismatch ends the comparison, but the calling
// test goes on to its next case.
void ExpectSame(const std::vector<RenderVertex>& got, const std::vector<RenderVertex>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].position.x, want[i].position.x) << "vertex " << i;
        ASSERT_EQ(got[i].position.y, want[i].position.y) << "vertex " << i;
        ASSERT_EQ(got[i].color, want[i].color) << "vertex " << i;
        ASSERT_EQ(got[i].uv, want[i].uv) << "vertex " << i;
    }
}

TEST(DrawListOutput, EveryVertexMatchesThePlainReferenceFreshKeptOrCopied) {
    const Mesh mesh = Fixture();
    std::vector<uint32_t> indices;
    for (uint32_t i : mesh.indices)
        indices.push_back(8 + i); // after the rectangle drawn first
    const Color tints[] = {Color::White(), {0.5f, 0.8f, 1.0f, 0.6f}};
    for (float fringe : {1.0f, 1.5f, 0.0f})
        for (const Color& tint : tints)
            for (const Placement& p : kPlacements) {
                SCOPED_TRACE(std::string(p.name) + " fringe " + std::to_string(fringe) + " alpha " +
                             std::to_string(tint.a));
                const auto want = Reference(mesh, p.at, tint, fringe);
                Drawn fresh = Draw(mesh, p.at, tint, fringe, nullptr);
                ExpectSame(fresh.vertices, want);
                EXPECT_EQ(fresh.indices.size(), mesh.indices.size() + 30);
                EXPECT_TRUE(std::equal(indices.begin(), indices.end(),
                                       fresh.indices.end() - long(indices.size())));
                for (bool keepPixels : {false, true}) {
                    DrawnVertices kept;
                    kept.keepPixels = keepPixels;
                    for (int time = 0; time < 3; ++time) // made, kept, copied
                        ExpectSame(Draw(mesh, p.at, tint, fringe, &kept).vertices, want);
                    // Kept at another size first: the shades made there must not leak.
                    Affine2 larger = p.at;
                    // Only the linear part grows; the position stays. The upright stroke's half
                    // width of 0.2 pixels becomes 10, so its coverage goes from 0.4 to 1, which
                    // would show if it were carried back to the smaller size.
                    larger.a *= 50, larger.b *= 50, larger.c *= 50, larger.d *= 50;
                    Draw(mesh, larger, tint, fringe, &kept);
                    Draw(mesh, larger, tint, fringe, &kept);
                    ExpectSame(Draw(mesh, p.at, tint, fringe, &kept).vertices, want);
                    ExpectSame(Draw(mesh, p.at, tint, fringe, &kept).vertices, want);
                }
            }
}

// Rectangles written straight in pixels come out as the same rectangles made by FillRect and
// drawn as a mesh, indices included; where the shortcut does not hold they are that mesh.
TEST(DrawListOutput, RectanglesWrittenInPixelsMatchTheirMesh) {
    const std::vector<DrawList::SoftRect> squares = {
        {Bounds2::FromCenterSize({0.3f, -0.2f}, {0.1f, 0.1f}), {1, 0.5f, 0.2f, 0.9f}},
        {Bounds2::FromCenterSize({-1, 0.5f}, {0.004f, 0.004f}), {0.2f, 1, 1, 0.3f}}, // hairline
        {Bounds2::FromMinMax({0.5f, 0.5f}, {1.5f, 0.7f}), Color::White()},
        {Bounds2::FromCenterSize({2, 2}, {0.2f, 0.2f}), {1, 1, 1, 0}}, // clear
    };
    std::vector<DrawList::SoftRect> flat = squares;
    flat.push_back({Bounds2::FromMinMax({0, 0}, {1, 0}), Color::White()}); // no height
    // The loop's braced list needs two pointers of one type, and &flat would point to a non-const
    // vector while squares is const.
    const std::vector<DrawList::SoftRect>& withFlat = flat;
    for (const auto* rects : {&squares, &withFlat})
        for (const Placement& p : kPlacements)
            for (const Color& tint : {Color::White(), Color{0.5f, 0.8f, 1.0f, 0.6f}}) {
                SCOPED_TRACE(std::string(p.name) + (rects == &withFlat ? " with a flat one" : ""));
                Mesh mesh;
                for (const DrawList::SoftRect& r : *rects)
                    Shapes::FillRect(mesh, r.rect, r.color);
                DrawList asMesh, asRects;
                RecordingDevice meshDevice, rectsDevice;
                // Both lists start with the same mesh, so AddRects has to count its indices from a
                // base above zero.
                for (DrawList* list : {&asMesh, &asRects})
                    list->AddMesh(mesh, Affine2::TRS({5, 5}, 0, {4, 4})); // an earlier mesh
                asMesh.AddMesh(mesh, p.at, tint);
                asRects.AddRects(*rects, p.at, tint);
                asMesh.Submit(meshDevice);
                asRects.Submit(rectsDevice);
                ExpectSame({asRects.vertices().begin(), asRects.vertices().end()},
                           {asMesh.vertices().begin(), asMesh.vertices().end()});
                ASSERT_EQ(rectsDevice.calls.size(), meshDevice.calls.size());
                for (size_t i = 0; i < meshDevice.calls.size(); ++i)
                    EXPECT_EQ(rectsDevice.calls[i].indices, meshDevice.calls[i].indices);
                EXPECT_EQ(asRects.stats().triangles, asMesh.stats().triangles);
                EXPECT_EQ(asRects.stats().uploadBytes, asMesh.stats().uploadBytes);
            }
}

} // namespace
