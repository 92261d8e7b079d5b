// The draw list: fringes stay one pixel at any transform, batching, colours, buffer reuse.

#include "engine/render/DrawList.hpp"
#include "RecordingDevice.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/render/Texture.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

Mesh UnitCircle() {
    Mesh m;
    Shapes::FillCircle(m, {0, 0}, 1, Color::White());
    return m;
}

TEST(DrawList, FringeIsOnePixelWideWhateverTheTransform) {
    const Mesh circle = UnitCircle();
    struct Case {
        const char* name;
        Affine2 transform;
    } cases[] = {
        {"small", Affine2::TRS({100, 100}, 0, {10, 10})},
        {"large and rotated", Affine2::TRS({100, 100}, 33, {400, 400})},
        {"stretched", Affine2::TRS({100, 100}, 0, {80, 20})},
        {"mirrored like a world-to-pixel map", Affine2::TRS({50, 50}, 0, {30, -30})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        list.AddMesh(circle, c.transform);
        const auto& out = list.vertices();
        ASSERT_EQ(out.size(), circle.vertices.size());
        Vec2 centre = c.transform.Apply({0, 0});
        for (size_t i = 0; i < circle.vertices.size(); ++i) {
            const MeshVertex& v = circle.vertices[i];
            // Skips the transparent partners, which are reached as i + 1 from their rim vertex,
            // and vertices without a fringe, which have no edge to soften.
            if (v.color.a == 0 || v.fringe == Vec2{}) continue;
            // Filled rim vertex i, its transparent partner i + 1.
            Vec2 in = out[i].position, outer = out[i + 1].position;
            Vec2 exact = c.transform.Apply(v.position);
            // Rim and partner are pushed half a pixel each way from the exact edge, so the gap is
            // one pixel in any direction, even where the stretched case scales x by 80 and y by
            // 20.
            EXPECT_NEAR(Distance(in, outer), 1.0f, 0.02f);
            EXPECT_GT(Distance(outer, centre), Distance(exact, centre));
            EXPECT_LT(Distance(in, centre), Distance(exact, centre));
        }
    }
}

TEST(DrawList, PartsThinnerThanAPixelFadeByCoverageInsteadOfCrossing) {
    Mesh line;
    Vec2 pts[] = {{0, 0}, {10, 0}};
    Shapes::StrokePolyline(line, pts, 1.0f, Color::White()); // half width 0.5 units
    for (const MeshVertex& v : line.vertices)
        EXPECT_FLOAT_EQ(v.halfWidth, 0.5f);
    // The half width in pixels is 0.5 * pixelsPerUnit, and alpha fades once that is below half a
    // pixel: at 0.5 it is 0.25, giving coverage 0.25 / 0.5 = 0.5 and alpha 127.5, rounded to 128.
    // At 1 it is exactly half a pixel and still opaque.
    struct Case {
        float pixelsPerUnit;
        uint8_t alpha; // of the filled rim
    } cases[] = {{4, 255}, {1, 255}, {0.5f, 128}, {0.25f, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelsPerUnit);
        DrawList list;
        list.AddMesh(line, Affine2::TRS({0, 50}, 0, {c.pixelsPerUnit, -c.pixelsPerUnit}));
        for (size_t i = 0; i < line.vertices.size(); ++i) {
            const RenderVertex& out = list.vertices()[i];
            if (line.vertices[i].color.a == 0) continue;
            EXPECT_EQ(out.color.a, c.alpha);
            // The filled rim never passes the middle line (y = 50).
            float fromMiddle = std::fabs(out.position.y - 50);
            // At 4 pixels per unit the edge is 2 pixels from the middle and the rim at most 1.5.
            // From 1 down the bound is 0, so the rim must sit on the middle line, give or take
            // rounding.
            EXPECT_LE(fromMiddle, std::max(0.5f * c.pixelsPerUnit - 0.5f, 0.0f) + 1e-4f);
        }
    }
}

TEST(DrawList, ColourMultipliesVertexColours) {
    Mesh m;
    Shapes::FillRect(m, Bounds2::FromMinMax({0, 0}, {1, 1}), {1, 0.5f, 1, 1}, false);
    DrawList list;
    Color material{0.5f, 1, 0, 1}, tint{1, 1, 1, 0.5f};
    list.AddMesh(m, Affine2::Identity(), material * tint);
    // Red is 1 * 0.5 * 1, green 0.5 * 1 * 1 and alpha 1 * 1 * 0.5; each 0.5 becomes 127.5 and
    // rounds up to 128. The material's blue of 0 clears that channel.
    EXPECT_EQ(list.vertices()[0].color, (Rgba8{128, 128, 0, 128}));
}

TEST(DrawList, InvisibleMeshesAreSkipped) {
    DrawList list;
    list.AddMesh(UnitCircle(), Affine2::Identity(), Color::White().WithAlpha(0));
    list.AddMesh(Mesh{}, Affine2::Identity());
    EXPECT_EQ(list.stats().meshes, 0);
    EXPECT_TRUE(list.vertices().empty());
}

TEST(DrawList, BatchesBreakOnlyOnTextureOrClipChanges) {
    RecordingDevice device;
    Texture texture(4, 4, TextureFormat::Alpha8);
    const Mesh circle = UnitCircle();
    DrawList list;
    list.AddMesh(circle, Affine2::TRS({10, 10}, 0, {5, 5}));
    list.AddMesh(circle, Affine2::TRS({30, 10}, 0, {5, 5}));
    list.AddMesh(circle, Affine2::Identity(), Color::White(), &texture);
    list.AddMesh(circle, Affine2::Identity(), Color::White(), &texture);
    // The clip applies to meshes added from here on, so the next one starts a batch even though
    // its texture is the same as before.
    list.SetClipRect({0, 0, 10, 10});
    list.AddMesh(circle, Affine2::Identity(), Color::White(), &texture);
    list.ClearClipRect();
    list.AddMesh(circle, Affine2::Identity());
    list.Submit(device);

    // Six meshes make four calls: two plain, two textured, one textured and clipped, one plain.
    // The last cannot join the first, since merging across the calls between them would change the
    // drawing order.
    ASSERT_EQ(device.calls.size(), 4u);
    EXPECT_EQ(device.calls[0].texture, kNoTexture);
    EXPECT_EQ(device.calls[1].texture, device.calls[2].texture);
    EXPECT_NE(device.calls[1].texture, kNoTexture);
    EXPECT_TRUE(device.calls[2].clipped);
    EXPECT_FALSE(device.calls[3].clipped);
    EXPECT_EQ(device.texturesCreated, 1);
    EXPECT_EQ(list.stats().batches, 4);
    EXPECT_EQ(list.stats().meshes, 6);
    EXPECT_EQ(list.stats().triangles, static_cast<int>(circle.TriangleCount() * 6));
    // Indices of a merged batch address that batch's own vertices.
    const auto& first = device.calls[0];
    EXPECT_EQ(first.vertices.size(), circle.vertices.size() * 2);
    for (uint32_t i : first.indices)
        EXPECT_LT(i, first.vertices.size());
    EXPECT_EQ(first.indices[circle.indices.size()], circle.indices[0] + circle.vertices.size());
}

TEST(DrawList, TextureUploadsOncePerChange) {
    RecordingDevice device;
    Texture texture(2, 2, TextureFormat::Rgba8);
    Mesh quad;
    Shapes::FillRect(quad, Bounds2::FromMinMax({0, 0}, {1, 1}), Color::White(), false);
    DrawList list;
    // Frame 0 creates the device copy, frame 1 reuses it, and frame 2, after MarkChanged, updates
    // it without creating another. Clearing the list does not drop the copy.
    for (int frame = 0; frame < 3; ++frame) {
        if (frame == 2) texture.MarkChanged();
        list.Clear();
        list.AddMesh(quad, Affine2::Identity(), Color::White(), &texture);
        list.Submit(device);
    }
    EXPECT_EQ(device.texturesCreated, 1);
    EXPECT_EQ(device.textureUpdates, 1);
}

TEST(DrawList, ATextureGivesItsCopyBackOnlyToADeviceStillThere) {
    // What a device was asked to free, counted where it outlives the device.
    struct Counted final : RecordingDevice {
        int* freed;
        explicit Counted(int& f) : freed(&f) {}
        void DestroyTexture(TextureId) override { ++*freed; }
    };
    int freedByGone = 0, freedByLive = 0;
    auto texture = std::make_unique<Texture>(2, 2, TextureFormat::Rgba8);
    {
        Counted gone(freedByGone);
        ASSERT_NE(texture->Bind(gone), kNoTexture);
    }
    {
        // This device may occupy the stack space the first one had, so its address alone would not
        // tell a texture that the device is new.
        Counted live(freedByLive);
        EXPECT_NE(texture->Bind(live), kNoTexture);
        EXPECT_EQ(live.texturesCreated, 1) << "a new copy on the new device";
        EXPECT_EQ(freedByGone, 0) << "the old copy went with its device";
        {
            // The inner scope ends while the device is alive, which is the one case here where
            // DestroyTexture is called; the outer texture is still bound at that point.
            Texture other(2, 2, TextureFormat::Rgba8);
            other.Bind(live);
        }
        EXPECT_EQ(freedByLive, 1) << "a texture that goes gives its copy back";
    }
    texture.reset(); // its device is gone: nothing to give back, nothing called
    EXPECT_EQ(freedByLive, 1);
    EXPECT_EQ(freedByGone, 0);
}

TEST(DrawList, SteadyFramesReuseTheBuffers) {
    RecordingDevice device;
    const Mesh circle = UnitCircle();
    DrawList list;
    const RenderVertex* data = nullptr;
    for (int frame = 0; frame < 3; ++frame) {
        list.Clear();
        for (int i = 0; i < 50; ++i)
            list.AddMesh(circle, Affine2::TRS({float(i), 0}, 0, {3, 3}));
        list.Submit(device);
        // Taken in the second frame, when the buffers have had a whole frame to grow; the third,
        // with the same 50 circles, must then fit without moving them.
        if (frame == 1) data = list.vertices().data();
    }
    EXPECT_EQ(list.vertices().data(), data);
}

} // namespace

// Rotations with one scale take a shortcut; it must land where the general path does.
TEST(DrawList, SimilarityShortcutMatchesTheGeneralPath) {
    Mesh shapes = UnitCircle();
    Shapes::StrokePolyline(shapes, std::vector<Vec2>{{-1, 0}, {1, 0.5f}}, 0.01f, Color::White());
    for (float degrees : {0.0f, 33.0f, 180.0f}) {
        SCOPED_TRACE(degrees);
        Affine2 similar = Affine2::TRS({100, 100}, degrees, {40, -40});
        Affine2 skewed = similar;
        // With axes 40 pixels long at 0 degrees, the dot product becomes about 0.04 in size, over
        // the 0.016 allowed by a tolerance of 1e-5 times 1600. A point one unit out moves by about
        // 0.001 pixels, well inside the 0.01 accepted below.
        skewed.b += 1e-3f; // just past the shortcut's tolerance
        DrawList a, b;
        a.AddMesh(shapes, similar, {1, 0.5f, 0.25f, 0.8f});
        b.AddMesh(shapes, skewed, {1, 0.5f, 0.25f, 0.8f});
        ASSERT_EQ(a.vertices().size(), b.vertices().size());
        for (size_t i = 0; i < a.vertices().size(); ++i) {
            EXPECT_NEAR(a.vertices()[i].position.x, b.vertices()[i].position.x, 0.01f) << i;
            EXPECT_NEAR(a.vertices()[i].position.y, b.vertices()[i].position.y, 0.01f) << i;
            EXPECT_EQ(a.vertices()[i].color, b.vertices()[i].color) << i;
        }
    }
}

namespace {

// Kept vertices come out exactly as freshly transformed ones, and anything that changes them
// (transform, tint, fringe width, a rebuilt mesh) makes them again.
// Without keepPixels only the colours and nudges are kept; the same holds.
TEST(DrawList, KeptVerticesMatchFreshOnesAndFollowEveryChange) {
    for (bool keepPixels : {true, false}) {
        SCOPED_TRACE(keepPixels ? "pixels kept" : "shades kept");
        Mesh mesh = UnitCircle();
        DrawnVertices kept;
        kept.keepPixels = keepPixels;
        // Each call fills a new list, so nothing but the store passed as reuse carries over from
        // one call to the next. The mesh is captured by reference, so the rebuild further down is
        // seen here too.
        auto queued = [&](const Affine2& at, Color tint, float fringe, DrawnVertices* reuse) {
            DrawList list;
            list.fringeWidth = fringe;
            list.AddMesh(mesh, Affine2::TRS({5, 5}, 0, {1, 1}), Color::White()); // an earlier mesh
            list.AddMesh(mesh, at, tint, nullptr, reuse);
            return std::vector<RenderVertex>(list.vertices().begin(), list.vertices().end());
        };
        auto same = [](const std::vector<RenderVertex>& a, const std::vector<RenderVertex>& b) {
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (!(a[i].position == b[i].position) || !(a[i].uv == b[i].uv) ||
                    a[i].color.r != b[i].color.r || a[i].color.g != b[i].color.g ||
                    a[i].color.b != b[i].color.b || a[i].color.a != b[i].color.a)
                    return false;
            return true;
        };
        const Affine2 at = Affine2::TRS({100, 80}, 0, {30, -30});
        const Color tint{0.5f, 0.8f, 1.0f, 0.9f};
        // The two calls may be evaluated in either order, but only one of them touches the kept
        // store, so the outcome is the same. This first draw fills it and the next one can reuse
        // it.
        EXPECT_TRUE(same(queued(at, tint, 1, &kept), queued(at, tint, 1, nullptr)));
        EXPECT_TRUE(same(queued(at, tint, 1, &kept), queued(at, tint, 1, nullptr))) << "copied";
        struct Case {
            const char* name;
            Affine2 at;
            Color tint;
            float fringe;
        } cases[] = {
            {"moved", Affine2::TRS({101, 80}, 0, {30, -30}), tint, 1},
            {"turned", Affine2::TRS({100, 80}, 40, {30, -30}), tint, 1},
            {"a little larger", Affine2::TRS({100, 80}, 0, {31, -31}), tint, 1},
            {"scaled", Affine2::TRS({100, 80}, 0, {0.01f, -0.01f}), tint, 1}, // under a pixel
            {"squashed", Affine2::TRS({100, 80}, 0, {30, -20}), tint, 1},
            {"tinted", at, Color::White(), 1},
            {"wider fringe", at, tint, 2},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_TRUE(same(queued(c.at, c.tint, c.fringe, &kept),
                             queued(c.at, c.tint, c.fringe, nullptr)));
            // Every case starts from the same stored state. Without this, each would start from
            // what the previous case left, and the tinted one, for example, would follow a change
            // of shape as well as of tint.
            queued(at, tint, 1, &kept); // back to the kept state
        }
        // Rebuilt in place with as many vertices: a bigger circle.
        mesh.Clear();
        // Same mesh object, same number of vertices, new positions: what remains to be noticed is
        // that the mesh was rebuilt.
        Shapes::FillCircle(mesh, {0, 0}, 2, Color::White());
        // Guards the premise: with another count, a mere size check would be enough to reject the
        // kept data. The count is read from vertices when pixels are kept and otherwise from
        // shades.
        ASSERT_EQ(mesh.vertices.size(), keepPixels ? kept.vertices.size() : kept.shades.size());
        EXPECT_TRUE(same(queued(at, tint, 1, &kept), queued(at, tint, 1, nullptr)));
    }
}

} // namespace
