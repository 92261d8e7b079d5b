/*
 * Draws one frame of one or more scenes by recording everything into a draw list and then
 * submitting it to the device. The first scene with a main camera sets the view; the backdrop and
 * world drawables are recorded first, then the screen-space ones, then the optional screen pass.
 * Collect runs once per draw space, culling, sorting and drawing the items of all given scenes
 * together. The device frame begins only after recording, because the list has a say in the clear
 * colour.
 */
#include "engine/render/SceneRenderer.hpp"

#include "engine/Engine.hpp"
#include "engine/Scene.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/render/Drawable.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Shapes.hpp"

#include <algorithm>

void SceneRenderer::Render(RenderDevice& device, const Engine& engine) {
    // The current scene goes first, so its camera wins and, at equal layer and order, its
    // drawables lie beneath the persistent scene's.
    const Scene* current = engine.scene();
    const Scene* kept = &engine.persistent();
    if (current)
        Render(device, {current, kept});
    else
        Render(device, {kept});
}

void SceneRenderer::Render(RenderDevice& device, std::initializer_list<const Scene*> scenes) {
    // Starting from a default camera keeps the last frame's view from lingering when no scene has
    // one.
    camera_ = Camera{};
    for (const Scene* s : scenes)
        if (s)
            if (const CameraComponent* cam = CameraComponent::Main(*s)) {
                camera_ = cam->ToCamera();
                break;
            }
    field_ = device.FieldRect();
    Vec2i output = device.OutputSize();
    const bool letterboxed = !(field_ == PixelRect{0, 0, output.x, output.y});

    stats_.drawables = stats_.culled = 0;
    stats_.uploadBytesByLayer.assign(layers.names().size(), 0);
    list_.Clear();
    const Color clear = letterboxed ? letterboxColor : camera_.background;
    // An overlay over the whole field folds into what lies beneath; with bars it would tint them.
    list_.AllowFolding(foldOverlays && !letterboxed);
    // The backdrop and the world's bottom that holds still (the cave) can stay on the device.
    list_.BeginStill(clear, keepStillOver);
    // The clear colour has gone to the bars, so the field gets its background from a unit square
    // scaled to its size. The clip set here is not lifted in this method, so later draws are
    // recorded under it too.
    if (letterboxed) {
        if (backdrop_.Empty())
            Shapes::FillRect(backdrop_, Bounds2::FromMinMax({0, 0}, {1, 1}), Color::White(), false);
        list_.SetClipRect(field_);
        list_.AddMesh(
            backdrop_,
            Affine2::TRS({float(field_.x), float(field_.y)}, 0, {float(field_.w), float(field_.h)}),
            camera_.background, nullptr, &backdropDrawn_);
    }

    // World: through the camera, culled against what it sees (plus a fringe's width).
    float ppu = camera_.PixelsPerUnit(field_);
    // Two pixels of margin in world units, 0.02 at 100 pixels per unit; a scale of zero gets none
    // instead of a division by zero.
    Bounds2 seen = camera_.VisibleBounds(field_).Expanded(ppu > 0 ? 2.0f / ppu : 0.0f);
    Collect(scenes, DrawSpace::World, seen, camera_.WorldToPixelMatrix(field_), ppu);
    list_.EndStill();

    // Screen: pixels from the field's corner.
    Bounds2 screen = Bounds2::FromMinMax({-2, -2}, {field_.w + 2.0f, field_.h + 2.0f});
    Collect(scenes, DrawSpace::Screen, screen,
            Affine2::TRS({float(field_.x), float(field_.y)}, 0, {1, 1}), 1.0f);

    // The list's byte count runs on through the frame, so a part's share is the difference across
    // it.
    const int beforePass = list_.stats().uploadBytes;
    if (screenPass) screenPass(list_, field_);
    stats_.uploadBytesScreenPass = list_.stats().uploadBytes - beforePass;
    device.BeginFrame(list_.Folded(clear));
    list_.Submit(device);
    stats_.draw = list_.stats();
}

void SceneRenderer::Collect(std::initializer_list<const Scene*> scenes, DrawSpace space,
                            const Bounds2& view, const Affine2& viewMatrix, float pixelsPerUnit) {
    items_.clear();
    uint32_t sequence = 0;
    // World and screen get different pass numbers, so a transform that a drawable cached in
    // CullBounds is reused only by the Draw of the same pass.
    if (++pass_ == 0) ++pass_; // 0 is never a pass

    for (const Scene* s : scenes) {
        if (!s) continue;
        s->ForEachActive<Drawable>([&](Drawable& d) {
            if (!d.visible || d.space != space) return;
            ++stats_.drawables;
            // Empty bounds overlap nothing, so a drawable that reports them is culled.
            if (cull && !d.CullBounds(pass_).Overlaps(view)) {
                ++stats_.culled;
                return;
            }
            // Flipping the sign bit makes unsigned comparison follow signed order: -1 becomes
            // 0x7FFFFFFF and 0 becomes 0x80000000. The layer fills the high half of the rank, so
            // order matters only within a layer.
            const uint64_t layer = uint32_t(d.LayerIndex(layers)) ^ 0x80000000u;
            const uint64_t order = uint32_t(d.order) ^ 0x80000000u;
            items_.push_back({layer << 32 | order, sequence++, &d});
        });
    }
    // std::sort does not keep equal elements in place; the sequence number does, so ties draw in
    // the order they were collected.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.sequence < b.sequence;
    });
    // Pass 0 tells drawables that no CullBounds ran, so they must not rely on a cached transform.
    DrawContext context{list_, viewMatrix, pixelsPerUnit, cull ? pass_ : 0};
    std::vector<int>& bytes = stats_.uploadBytesByLayer;
    for (const Item& item : items_) {
        const int before = list_.stats().uploadBytes;
        item.drawable->Draw(context);
        // Bytes of an item whose layer lies outside the named ones are not counted.
        if (size_t(item.layer()) < bytes.size())
            bytes[size_t(item.layer())] += list_.stats().uploadBytes - before;
    }
}
