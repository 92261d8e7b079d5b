// The frame's still bottom: meshes that keep their pixels are drawn into a device's target once
// and shown as one quad while nothing about them changes; devices without targets draw them as
// before, and the SDL software renderer's picture is the same either way.

#include "RecordingDevice.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Shapes.hpp"
#include "platform/SdlRenderDevice.hpp"
#include "render/NoTargetsDevice.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace {

// A recording device that claims to support targets. It draws nothing into them, but counts how
// many are made and how often one is begun, which tells the tests whether the kept picture was
// redrawn or reused.
class TargetDevice final : public RecordingDevice {
  public:
    int targetsMade = 0, redraws = 0;
    bool inTarget = false;
    TextureId CreateTarget(int, int) override {
        ++targetsMade;
        // Ids start at 1001 and rise by one with each target, so a recorded call's texture tells
        // which target it shows.
        return static_cast<TextureId>(1000 + targetsMade);
    }
    bool BeginTarget(TextureId, Color) override {
        ++redraws;
        inTarget = true;
        return true;
    }
    void EndTarget() override { inTarget = false; }
};

// A cave-like mesh with soft edges, and what draws it and anything above.
struct StillFrame {
    Mesh rock, creature;
    // Handed to the list by address on each draw, so it has to outlive a single frame: it lets the
    // list tell whether the mesh is still as it was last drawn.
    DrawnVertices rockDrawn;
    Affine2 toPixels = Affine2::TRS({100, 200}, 0, {40, 40});
    Color tint{0.4f, 0.5f, 0.6f, 1};
    Color clear = Color::Black();
    DrawList list;
    StillFrame() {
        // Five circles of radius 0.7 with centres one unit apart, so neighbours overlap and soft
        // edges lie over filled parts.
        for (int i = 0; i < 5; ++i)
            Shapes::FillCircle(rock, {float(i) - 2, 0}, 0.7f, Color::White());
        Shapes::FillCircle(creature, {0, 0}, 0.3f, Color::White());
    }
    // Draws one whole frame. The rock goes between BeginStill and EndStill, and the creature after
    // them, so it is never part of the kept picture. With still false BeginStill is left out, and
    // EndStill then has nothing to end.
    void Draw(RenderDevice& device, bool still = true) {
        list.Clear();
        device.BeginFrame(clear);
        if (still) list.BeginStill(clear, 0); // kept whatever it fills
        list.AddMesh(rock, toPixels, tint, nullptr, &rockDrawn);
        list.EndStill();
        list.AddMesh(creature, Affine2::TRS({120, 210}, 0.3f, {30, 30}), {1, 0.8f, 0, 1});
        list.Submit(device);
    }
};

TEST(StillBottom, KeptPictureIsRedrawnOnlyWhenSomethingAboutItChanges) {
    struct Case {
        const char* what;
        std::function<void(StillFrame&, TargetDevice&)> change;
        bool redraws;
    };
    const Case cases[] = {
        {"nothing", [](StillFrame&, TargetDevice&) {}, false},
        {"transform", [](StillFrame& f, TargetDevice&) { f.toPixels.tx += 0.25f; }, true},
        {"tint", [](StillFrame& f, TargetDevice&) { f.tint.g = 0.2f; }, true},
        {"clear colour", [](StillFrame& f, TargetDevice&) { f.clear = Color::White(); }, true},
        {"fringe width", [](StillFrame& f, TargetDevice&) { f.list.fringeWidth = 2; }, true},
        {"mesh rebuilt",
         [](StillFrame& f, TargetDevice&) {
             // The mesh object and its address stay the same while its contents change, so a
             // comparison of pointers alone would wrongly keep the old picture.
             f.rock.Clear();
             Shapes::FillCircle(f.rock, {0, 0}, 1, Color::White());
         },
         true},
        {"output size",
         [](StillFrame&, TargetDevice& d) {
             d.size = {300, 500};
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StillFrame frame;
        TargetDevice device;
        frame.Draw(device);
        ASSERT_EQ(device.redraws, 1);
        // The change falls between two otherwise equal draws. The first one always makes the
        // picture, so a second redraw can come only from the change.
        c.change(frame, device);
        frame.Draw(device);
        EXPECT_EQ(device.redraws, c.redraws ? 2 : 1);
        // Either way the frame shows the picture under the creature: one quad, then the rest.
        ASSERT_EQ(device.calls.size(), size_t(c.redraws ? 3 : 2));
        // These calls belong to the second frame alone. A redraw adds the rock's own call into the
        // target in front; the quad and then the creature end the list either way, so the quad is
        // found by counting from the back.
        const RecordingDevice::Call& quad = device.calls[device.calls.size() - 2];
        EXPECT_EQ(quad.texture, static_cast<TextureId>(1000 + device.targetsMade));
        EXPECT_EQ(quad.indices.size(), 6u);
        EXPECT_EQ(quad.vertices[2].position, (Vec2{float(device.size.x), float(device.size.y)}));
        // A new size needs a new target, while the other changes are redrawn into the one already
        // made.
        EXPECT_EQ(device.targetsMade, c.what == std::string("output size") ? 2 : 1);
    }
}

TEST(StillBottom, WithoutTargetsTheMeshesAreDrawnAsBefore) {
    StillFrame kept, plain;
    RecordingDevice a, b;
    // Two frames, because keeping a picture could first make a difference in the second.
    for (int i = 0; i < 2; ++i) {
        kept.Draw(a, true);
        plain.Draw(b, false);
    }
    // Following the indices gives the corners in the order they are drawn, so the comparison does
    // not depend on how the vertices are numbered or split into calls.
    std::vector<RenderVertex> drawnA, drawnB;
    for (const auto& call : a.calls)
        for (uint32_t i : call.indices)
            drawnA.push_back(call.vertices[i]);
    for (const auto& call : b.calls)
        for (uint32_t i : call.indices)
            drawnB.push_back(call.vertices[i]);
    ASSERT_EQ(drawnA.size(), drawnB.size());
    for (size_t i = 0; i < drawnA.size(); ++i) {
        EXPECT_EQ(drawnA[i].position, drawnB[i].position) << i;
        EXPECT_EQ(drawnA[i].color, drawnB[i].color) << i;
    }
    EXPECT_EQ(kept.list.stats().uploadBytes, plain.list.stats().uploadBytes);
}

TEST(StillBottom, OnlyTheBottomRunOfKeptMeshesStaysStill) {
    TargetDevice device;
    StillFrame frame;
    Mesh moving;
    Shapes::FillCircle(moving, {0, 0}, 1, Color::White());
    // The rock is added twice in one frame, so each use needs its own record; a shared one would
    // mix up the two.
    DrawnVertices movingDrawn, aboveDrawn;
    auto draw = [&] {
        frame.list.Clear();
        device.BeginFrame(frame.clear);
        frame.list.BeginStill(frame.clear, 0);
        frame.list.AddMesh(frame.rock, frame.toPixels, frame.tint, nullptr, &frame.rockDrawn);
        movingDrawn.keepPixels = false; // ends the still part
        frame.list.AddMesh(moving, Affine2::TRS({50, 50}, 0, {10, 10}), Color::White(), nullptr,
                           &movingDrawn);
        // This rock is the same as the kept one, but it lies above a mesh that moves. Putting it
        // into the picture would draw it beneath that mesh, so it has to be drawn each frame.
        frame.list.AddMesh(frame.rock, frame.toPixels, frame.tint, nullptr, &aboveDrawn);
        frame.list.EndStill();
        frame.list.Submit(device);
    };
    draw();
    draw();
    EXPECT_EQ(device.redraws, 1);
    ASSERT_EQ(device.calls.size(), 2u); // the picture, then both later meshes in one batch
    EXPECT_EQ(device.calls[1].indices.size(), moving.indices.size() + frame.rock.indices.size());
}

TEST(StillBottom, KeptOnlyWhenTheMeshesFillMoreThanThePicture) {
    // The picture's quad fills the 270x480 output; a mesh filling less is drawn each frame.
    struct Case {
        const char* what;
        Affine2 toPixels;
        int layers; // the mesh drawn this many times over itself
        bool kept;
    };
    // The output has 270 × 480 = 129600 pixels. Half of it twice makes exactly that and is enough;
    // a third of it twice makes 86400 and is not. In the last case just 20 × 80 pixels are on the
    // output, 4800 over three layers, so the parts outside must not count.
    const Case cases[] = {
        {"a small cave", Affine2::TRS({100, 200}, 0, {40, 40}), 1, false},
        {"the output filled once", Affine2::TRS({0, 0}, 0, {270, 480}), 1, true},
        {"half of it twice", Affine2::TRS({0, 0}, 0, {270, 240}), 2, true},
        {"a third of it twice", Affine2::TRS({0, 0}, 0, {270, 160}), 2, false},
        {"mostly off the output", Affine2::TRS({-250, -400}, 0, {270, 480}), 3, false},
    };
    Mesh square;
    Shapes::FillRect(square, Bounds2::FromMinMax({0, 0}, {1, 1}), Color::White(), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TargetDevice device;
        DrawList list;
        // One record for each layer, made outside the frame loop so that it carries over from
        // frame to frame. The vector is not resized afterwards, so the addresses passed to the
        // list stay valid.
        std::vector<DrawnVertices> drawn(size_t(c.layers));
        for (int frame = 0; frame < 3; ++frame) {
            list.Clear();
            device.BeginFrame(Color::Black());
            list.BeginStill(Color::Black());
            for (DrawnVertices& d : drawn)
                list.AddMesh(square, c.toPixels, Color::White(), nullptr, &d);
            list.EndStill();
            list.Submit(device);
        }
        // Over three frames a kept mesh costs one target and one redraw. A mesh that is not kept
        // must not even create the target.
        EXPECT_EQ(device.targetsMade, c.kept ? 1 : 0);
        EXPECT_EQ(device.redraws, c.kept ? 1 : 0);
        ASSERT_EQ(device.calls.size(), 1u); // the picture, or the meshes
        EXPECT_EQ(device.calls[0].texture != kNoTexture, c.kept);
    }
}

TEST(StillBottom, SdlPictureIsTheSameKeptOrDrawnEachFrame) {
    auto keeping = SdlRenderDevice::CreateHeadless(270, 480);
    auto plainSdl = SdlRenderDevice::CreateHeadless(270, 480);
    ASSERT_TRUE(keeping && plainSdl);
    // The second device is of the same kind and size, and the wrapper keeps its targets from being
    // used. Any difference in the pixels therefore comes from keeping the picture.
    NoTargetsDevice plain(**plainSdl);
    StillFrame a, b;
    a.clear = b.clear = {0.1f, 0.15f, 0.2f, 1};
    // Fractional offsets and a slight turn put the edges between pixels, where blending twice or
    // rounding differently would show.
    a.toPixels = b.toPixels = Affine2::TRS({135.3f, 240.6f}, 0.2f, {37.5f, 37.5f});
    for (int frame = 0; frame < 3; ++frame) { // drawn into the target, then shown from it
        SCOPED_TRACE(frame);
        a.Draw(**keeping);
        b.Draw(plain);
        // The first frame sends the rock as well as the quad that shows it, so nothing is saved
        // yet. From the second on, the quad stands in for the rock and fewer bytes go out.
        const bool sentLess = a.list.stats().uploadBytes < b.list.stats().uploadBytes;
        EXPECT_EQ(sentLess, frame > 0);
        auto kept = (*keeping)->ReadPixels(), drawn = plain.ReadPixels();
        ASSERT_TRUE(kept && drawn);
        size_t differing = 0;
        // Differing bytes are counted instead of checked one by one, so a mismatch reports one
        // number and not thousands of lines.
        for (size_t i = 0; i < kept->rgba.size(); ++i)
            differing += kept->rgba[i] != drawn->rgba[i];
        EXPECT_EQ(differing, 0u);
        (*keeping)->EndFrame();
        plain.EndFrame();
    }
}

} // namespace
