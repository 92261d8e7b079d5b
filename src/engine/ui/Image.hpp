#pragma once
// Image: an interface picture drawn as a vector shape in its widget's rect (a rectangle, a
// rounded rectangle or pill, a circle, a ring or frame outline, a rect with a round hole, a named
// picture or a mesh made by code), tinted by one colour.

#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "engine/Transform2D.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Shapes.hpp"

#include <memory>
#include <string>

class DrawList;

enum class ImageShape {
    Rect,
    RoundedRect, // corner radius; a radius of half the height or more makes a pill
    Circle,      // the largest circle in the rect
    Ring,        // that circle's outline
    Frame,       // the rounded rect's outline
    Hole,        // the rect with a round hole of radius at its centre (a spotlight)
    Picture,     // a named picture (Pictures), or `mesh` when set
};

class Image : public Component {
  public:
    Color color = Color::White();
    ImageShape shape = ImageShape::Rect;
    float radius = 0;                   // reference pixels: corner radius, or the hole's
    float thickness = 8;                // reference pixels: line width of Ring and Frame
    float feather = 0;                  // reference pixels a Ring or Hole fades over inside it
    std::string picture;                // for ImageShape::Picture
    std::shared_ptr<const Mesh> mesh;   // a picture in the unit square (y down), drawn instead
    bool preserveAspect = true;         // pictures stay square, centred in the rect
    bool raycastTarget = false;         // catches touches, so nothing beneath gets them
    Color shadowColor = Color::Clear(); // a copy drawn underneath when not clear
    Vec2 shadowOffset{0, -8};           // reference pixels, y up

    void SetPicture(std::string name);

    // rect: the widget's layout rect (pixels); toPixels maps it to output pixels; scale is the
    // canvas's pixels per reference pixel.
    void Draw(DrawList& list, const Affine2& toPixels, const Bounds2& rect, float scale,
              float alpha);

  private:
    void Rebuild(Vec2 size, float scale);
    Mesh built_;
    DrawnVertices drawn_, shadowDrawn_; // interface widgets mostly hold still
    struct Key {
        ImageShape shape{};
        Vec2 size;
        float radius = -1, thickness = -1, feather = -1, scale = 0;
        std::string picture;
        const Mesh* mesh = nullptr;
        bool preserveAspect = true;
        float detail = 0; // output pixels per layout pixel: how finely curves are cut
    } key_;
    Shapes::SegmentChoices cuts_; // what detail decided in the last build
};
