#pragma once
// Text placed on a node: laid out around the node's position and baked at the size it shows
// on screen, so it stays crisp at any camera zoom.

#include "engine/render/Drawable.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/Mesh.hpp"

#include <memory>
#include <string>

class Texture;

class TextRenderer : public Drawable {
  public:
    std::string text;
    float size = 0.5f; // world units per em (pixels in screen space)
    FontStyle style = FontStyle::Normal;
    Color color = Color::White();
    TextAlign align = TextAlign::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    float lineSpacing = 1.0f;   // times the face's line height
    float wrapWidth = 0.0f;     // world units (pixels in screen space); 0 breaks only at '\n'
    std::shared_ptr<Font> font; // null uses the scene's default font
    // Glyphs are baked at the size the text shows. With bakeUnscaled the node's own scale is
    // left out, so a scale tween stretches the baked glyphs instead of baking new sizes;
    // bakeStep rounds baked sizes to steps (pixels) so texts of many sizes share few atlases.
    bool bakeUnscaled = false;
    int bakeStep = 1;
    // A rim around the glyphs (eight offset copies drawn first) keeps a light text readable
    // over light things; its alpha follows the text's.
    Color outlineColor = Color::Clear();
    float outlineWidth = 0; // ems

    TextRenderer() = default;
    explicit TextRenderer(std::string t, float emSize = 0.5f) : text(std::move(t)), size(emSize) {}

    // Width and height of the text block in its own units.
    Vec2 Measure() const;
    Bounds2 LocalBounds() const;
    Bounds2 WorldBounds() const override;
    void Draw(DrawContext& context) override;
    // Pixels per em the glyphs were last baked at; 0 before the first draw.
    int bakedPixels() const { return builtPixels_; }

  private:
    struct Layout {
        std::string text;
        float size = 0, lineSpacing = 0, wrapWidth = 0;
        FontStyle style{};
        TextAlign align{};
        TextVerticalAlign verticalAlign{};
    };
    Layout Current() const;
    bool Matches(const Layout& layout) const; // without copying the text
    Font* ActiveFont() const;
    TextFormat FormatAt(float emPixels) const;

    Mesh mesh_;
    std::shared_ptr<const Texture> atlas_;
    Layout built_;
    int builtPixels_ = 0;
    int pendingPixels_ = 0, pendingFrames_ = 0;
    uint32_t atlasGeneration_ = 0;
    mutable Layout measured_;
    mutable Vec2 measuredSize_;
};
