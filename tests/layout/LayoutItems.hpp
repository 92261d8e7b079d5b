#pragma once
// What a screen puts in front of the player, read off every canvas of a running game: each
// widget's drawn box, its texts and its controls' touch areas, in field pixels and drawing order.

#include "engine/render/RenderTypes.hpp"

#include <string>
#include <vector>

class DrawingLayers;
class Engine;
class Node;
class Text;

struct LayoutItem {
    std::string name; // the widget's
    const Node* node = nullptr;
    Bounds2 box = Bounds2::FromMinMax({}, {}); // what it draws (its glyphs, for a text)
    bool drawn = false;                        // an image or a text shows
    bool layer = false;     // stretched over its parent or the field: a backdrop, a scrim, a stamp
    bool fullField = false; // a layer over the whole field
    float opacity = 0;      // of its image or text, its group's included
    bool dimmed = false;    // drawn over a full-field layer at least half opaque: the cave recedes
                            // (a ring's hole, a spotlight, dims nothing)
    bool buried = false;    // under such a layer: the screen behind the one in front
    bool covered = false;   // under an opaque box drawn later: out of sight
    const Text* text = nullptr;
    float textPixels = 0; // pixels per em, as drawn
    bool control = false;
    Bounds2 touch = Bounds2::FromMinMax({}, {}); // where a finger presses it
};

// Every shown widget of every active canvas, canvases in drawing order; which are buried under
// a later scrim or covered by a later opaque box.
std::vector<LayoutItem> CollectLayoutItems(const Engine& engine, const DrawingLayers& layers);

// Whether b lies inside a, give or take `slack` pixels.
bool Holds(const Bounds2& a, const Bounds2& b, float slack);
