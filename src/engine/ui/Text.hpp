#pragma once
// Text: an interface text laid out in its widget's rect with a size, a style (bold, italic,
// small caps), a colour, an alignment and an optional drop shadow. Glyphs are baked at the size
// they show on screen.

#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "engine/Transform2D.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/Mesh.hpp"

#include <memory>
#include <string>

class DrawList;
class Texture;

class Text : public Component {
  public:
    std::string text;
    float fontSize = 32; // reference pixels per em
    Color color = Color::White();
    bool bold = false, italic = false, smallCaps = false;
    TextAlign align = TextAlign::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    float lineSpacing = 1;              // times the face's line height
    bool wrap = false;                  // breaks lines at the rect's width
    bool shrinkToFit = false;           // a text too big for its rect is drawn smaller
    Color shadowColor = Color::Clear(); // drawn under the text when not clear
    Vec2 shadowOffset{0, -6};           // reference pixels, y up
    std::shared_ptr<Font> font;         // null: the scene's default font

    void SetText(std::string value) { text = std::move(value); }
    FontStyle Style() const;

    void Draw(DrawList& list, const Affine2& toPixels, const Bounds2& rect, float scale,
              float alpha);
    // Its own font, or else the scene's; null when there is none.
    Font* ActiveFont() const;
    // As last drawn: pixels per em after any shrinking, and the box round the glyphs in its
    // widget's layout pixels (its rect's toScreen() maps them to the field); 0 and empty before
    // it has drawn anything.
    float drawnPixels() const { return drawnPixels_; }
    const Bounds2& inkBounds() const { return inkBounds_; }

  private:
    Mesh mesh_;
    DrawnVertices drawn_, shadowDrawn_; // interface widgets mostly hold still
    std::shared_ptr<const Texture> atlas_;
    float meshScale_ = 1; // mesh units to layout pixels
    float drawnPixels_ = 0;
    Bounds2 inkBounds_ = Bounds2::FromMinMax({}, {});
    uint32_t atlasGeneration_ = 0;
    struct Key {
        std::string text;
        float pixels = 0, lineSpacing = 0;
        Vec2 size;
        FontStyle style{};
        TextAlign align{};
        TextVerticalAlign verticalAlign{};
        bool wrap = false, shrink = false;
    } key_;
};
