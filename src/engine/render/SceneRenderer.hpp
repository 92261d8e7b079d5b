#pragma once
// Draws a frame of scenes: every active drawable sorted by (layer, order, creation), the world
// through the main camera, then screen-space drawables and the interface pass in pixels.

#include "engine/render/Camera.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Drawable.hpp"
#include "engine/render/DrawingLayers.hpp"

#include <functional>
#include <initializer_list>
#include <vector>

class Engine;
class RenderDevice;
class Scene;

struct SceneRenderStats {
    RenderStats draw; // what reached the device
    int drawables = 0;
    int culled = 0;                      // outside the view
    std::vector<int> uploadBytesByLayer; // world and screen drawables, by layer index
    int uploadBytesScreenPass = 0;       // the interface pass
};

class SceneRenderer {
  public:
    DrawingLayers layers;
    Color letterboxColor = Color::Black(); // the bars around a letterboxed field
    bool cull = true;                      // skip drawables whose bounds miss the view
    // The still bottom (backdrop and cave) is kept on the device as a picture only when drawing
    // it would fill at least this many outputs' worth of pixels: the picture's quad fills one.
    float keepStillOver = 1.0f;
    // A flat translucent overlay over the whole field (the interface's tint) is folded into the
    // colours of what it covers instead of filling the field again (DrawList::FoldOverlay).
    bool foldOverlays = true;
    // Runs after every drawable, in pixels; the interface draws here.
    std::function<void(DrawList& list, const PixelRect& field)> screenPass;

    // Begins the device's frame and draws into it; the caller ends the frame, so a screenshot
    // can be read first. Drawables of all scenes are sorted together, earlier scenes first
    // among equals; the camera is the first scene's main camera that exists.
    void Render(RenderDevice& device, std::initializer_list<const Scene*> scenes);
    void Render(RenderDevice& device, const Scene& scene) { Render(device, {&scene}); }
    // The current scene and the one kept across loads.
    void Render(RenderDevice& device, const Engine& engine);

    const SceneRenderStats& stats() const { return stats_; }
    const Camera& camera() const { return camera_; } // as used by the last frame
    const PixelRect& field() const { return field_; }

  private:
    struct Item {
        // Layer, then order, as one unsigned number sorting as the pair does.
        uint64_t rank;
        uint32_t sequence;
        Drawable* drawable;
        int layer() const { return int(uint32_t(rank >> 32) ^ 0x80000000u); }
    };
    void Collect(std::initializer_list<const Scene*> scenes, DrawSpace space, const Bounds2& view,
                 const Affine2& viewMatrix, float pixelsPerUnit);

    std::vector<Item> items_;
    DrawList list_;
    Mesh backdrop_;
    DrawnVertices backdropDrawn_;
    Camera camera_;
    PixelRect field_;
    SceneRenderStats stats_;
    uint32_t pass_ = 0;
};
