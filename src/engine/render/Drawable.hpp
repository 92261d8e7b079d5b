#pragma once
// Base of everything the scene renderer draws: a layer, an order inside it, a visible switch
// and world bounds.

#include "engine/Component.hpp"
#include "engine/Transform2D.hpp"
#include "engine/render/RenderTypes.hpp"

#include <string>

class DrawList;
class DrawingLayers;

enum class DrawSpace {
    World,  // world units, y up, seen through the camera
    Screen, // pixels from the field's top-left corner, y down, drawn after the world
};

struct DrawContext {
    DrawList& list;
    Affine2 view;        // the drawable's space to output pixels
    float pixelsPerUnit; // output pixels per unit of that space
    uint32_t pass = 0;   // counts the renderer's passes; what a drawable kept in CullBounds
                         // with the same pass still holds
};

class Drawable : public Component {
  public:
    bool visible = true;
    int order = 0; // inside the layer; higher draws later, on top
    DrawSpace space = DrawSpace::World;

    const std::string& layer() const { return layer_; }
    void SetLayer(std::string name);

    // Box of what it draws, in its space's units; empty when it draws nothing.
    virtual Bounds2 WorldBounds() const = 0;
    // WorldBounds as the renderer asks for it just before Draw in the same pass: a drawable may
    // keep what it worked out (its world matrix) for that Draw.
    virtual Bounds2 CullBounds(uint32_t pass) {
        (void)pass;
        return WorldBounds();
    }
    virtual void Draw(DrawContext& context) = 0;

    // The layer's place in the list; an unknown name is logged once and drawn in the first.
    int LayerIndex(const DrawingLayers& layers) const;

  private:
    std::string layer_;
    mutable int layerIndex_ = 0;
    mutable uint32_t layersVersion_ = 0;
};

// The axis-aligned box around a transformed box.
Bounds2 TransformBounds(const Bounds2& local, const Affine2& transform);
