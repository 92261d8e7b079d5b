#pragma once
// Text from a TrueType face: glyph atlases baked per pixel size (only the glyph groups used at
// that size, packed tightly), layout, measuring and quads.

#include "engine/Result.hpp"
#include "engine/render/Mesh.hpp"

#include <memory>
#include <string>
#include <string_view>

class Texture;

enum class FontStyle : uint8_t {
    Normal = 0,
    Bold = 1,      // the bold face
    Italic = 2,    // sheared quads
    SmallCaps = 4, // lowercase drawn as capitals at 0.8 size
};
constexpr FontStyle operator|(FontStyle a, FontStyle b) {
    return static_cast<FontStyle>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasStyle(FontStyle style, FontStyle flag) {
    return (static_cast<uint8_t>(style) & static_cast<uint8_t>(flag)) != 0;
}

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextFormat {
    float size = 16.0f; // pixels per em
    FontStyle style = FontStyle::Normal;
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    float lineSpacing = 1.0f; // times the face's line height
    float wrapWidth = 0.0f;   // pixels; 0 breaks lines only at '\n'
};

class Font {
  public:
    static constexpr float kSmallCapsScale = 0.8f;
    static constexpr float kItalicShear = 0.2f; // x shift per unit of height above the baseline

    static Result<std::shared_ptr<Font>> Load(const std::string& regularPath,
                                              const std::string& boldPath);
    // DejaVu Sans from the system font folder, else from next to the program (the browser
    // build bundles the files there).
    static Result<std::shared_ptr<Font>> LoadDefault(const std::string& executableDir = {});
    // A new font with atlases of its own on the default faces (LoadDefault's). The faces are
    // read from disk once for the program and shared: they are never written after loading,
    // so no user of one font can change what another draws. Null (and logged once) when
    // missing.
    static std::shared_ptr<Font> NewDefault();
    static void SetExecutableDir(const std::string& dir);
    // A font on the same faces with no atlases yet: the atlases grow with what each one draws.
    std::shared_ptr<Font> WithOwnAtlases() const;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float Ascent(float size, bool bold = false) const;  // pixels above the baseline
    float Descent(float size, bool bold = false) const; // pixels below it (positive)
    float LineHeight(float size, bool bold = false) const;

    // Width of the widest line and height of the block, in pixels.
    Vec2 Measure(std::string_view text, const TextFormat& format) const;

    // Lays the text out in rect (pixels, y down; a zero-size rect aligns around its point) and
    // appends one quad per visible glyph to out. Returns the atlas the quads sample; keep it
    // while the mesh is drawn.
    std::shared_ptr<const Texture> Build(std::string_view text, const TextFormat& format,
                                         const Bounds2& rect, Color color, Mesh& out);

    // Changes whenever an atlas is packed again with more glyphs: a mesh built before samples
    // the old texture, which stays alive while the mesh holds it, so build it again to free it.
    uint32_t AtlasGeneration() const;
    int CachedAtlasCount() const;

  private:
    struct Face;
    struct Faces;
    struct Atlas;
    struct BakedPages;
    struct Impl;
    Font();
    std::unique_ptr<Impl> impl_;
};

// Splits UTF-8 into code points; malformed bytes become U+FFFD.
void DecodeUtf8(std::string_view text, std::u32string& out);
