// Camera maths and the letterboxed field.

#include "engine/render/Camera.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Camera, WorldAndPixelsMapBothWays) {
    Camera cam;
    cam.orthographicSize = 5;
    cam.position = {2, -3};
    // Position plus shake is (2.25, -2.9), the second point tried below; a mapping that applied
    // the shake in one direction only would fail the round trip.
    cam.shakeOffset = {0.25f, 0.1f};
    // The second field starts at x = 120, so the field's own offset has to be added one way and
    // taken off the other.
    for (PixelRect field : {PixelRect{0, 0, 270, 480}, PixelRect{120, 0, 540, 960}}) {
        for (Vec2 w : {Vec2{0, 0}, Vec2{2.25f, -2.9f}, Vec2{-7, 11}}) {
            Vec2 back = cam.PixelToWorld(cam.WorldToPixel(w, field), field);
            EXPECT_NEAR(back.x, w.x, 1e-4f);
            EXPECT_NEAR(back.y, w.y, 1e-4f);
        }
        Vec2 centre = cam.WorldToPixel(cam.Center(), field);
        EXPECT_FLOAT_EQ(centre.x, field.x + field.w / 2.0f);
        EXPECT_FLOAT_EQ(centre.y, field.y + field.h / 2.0f);
        // The top of the view is the field's top row: world y up, pixel y down.
        Vec2 top = cam.WorldToPixel(cam.Center() + Vec2{0, cam.orthographicSize}, field);
        EXPECT_NEAR(top.y, static_cast<float>(field.y), 1e-3f);
    }
}

TEST(Camera, VisibleAreaFollowsTheFieldAspect) {
    Camera cam;
    cam.orthographicSize = 5;
    PixelRect field{0, 0, 1080, 1920};
    // The size is half the view's height: 1920 pixels over 2 * 5 units is 192 per unit, and 1080 /
    // 192 = 5.625 units across, 2.8125 to either side.
    EXPECT_FLOAT_EQ(cam.PixelsPerUnit(field), 192);
    EXPECT_NEAR(cam.VisibleSize(field).x, 5.625f, 1e-5f);
    EXPECT_FLOAT_EQ(cam.VisibleSize(field).y, 10);
    Bounds2 b = cam.VisibleBounds(field);
    EXPECT_NEAR(b.min.x, -2.8125f, 1e-5f);
    EXPECT_FLOAT_EQ(b.max.y, 5);
}

TEST(Camera, MatrixAgreesWithThePointMapping) {
    Camera cam;
    cam.position = {1, 1};
    PixelRect field{10, 20, 300, 600};
    // The matrix has to carry the field's origin, the scale and the y flip together, since Apply
    // gets nothing but the point.
    Affine2 m = cam.WorldToPixelMatrix(field);
    Vec2 p{3, -2};
    Vec2 a = m.Apply(p), b = cam.WorldToPixel(p, field);
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.y, b.y);
}

TEST(Letterbox, FieldKeepsItsAspectInsideAnyOutput) {
    // The spare space is split evenly: (1000 - 540) / 2 = 230 at each side, (1200 - 960) / 2 = 120
    // above and below.
    struct Case {
        int w, h;
        float aspect;
        PixelRect expected;
    } cases[] = {
        {540, 960, 0.5625f, {0, 0, 540, 960}},
        {1000, 960, 0.5625f, {230, 0, 540, 960}}, // wider: bars left and right
        {540, 1200, 0.5625f, {0, 120, 540, 960}}, // taller: bars top and bottom
        {300, 200, 0.0f, {0, 0, 300, 200}},       // no aspect: fill
    };
    for (const Case& c : cases)
        EXPECT_EQ(LetterboxRect(c.w, c.h, c.aspect), c.expected) << c.w << "x" << c.h;
}

} // namespace
