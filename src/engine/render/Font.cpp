#include "engine/render/Font.hpp"

#include "engine/Log.hpp"
#include "engine/render/Texture.hpp"

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
// Static copies of the stb code: nothing clashes with other users or with a system libstb.
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// Baked code points: printable ASCII, a few signs the interface uses, and capitals at small-caps
// size. A slot is a code point's place in every face's tables and every atlas.
constexpr int kAsciiFirst = 32, kAsciiCount = 95;
constexpr std::array<int, 8> kExtras = {0x00D7 /* × */, 0x2022 /* • */, 0x2026 /* … */,
                                        0x00B0 /* ° */, 0x00B7 /* · */, 0x00A9 /* © */,
                                        0x2013 /* – */, 0x2014 /* — */};
constexpr int kExtrasFirst = kAsciiCount;
constexpr int kSmallCapsFirst = kExtrasFirst + static_cast<int>(kExtras.size());
constexpr int kSlotCount = kSmallCapsFirst + 26;
constexpr int kMissingSlot = '?' - kAsciiFirst;
constexpr int kSpaceSlot = 0;
constexpr int kMaxAtlases = 16;
constexpr int kMinBakedSize = 4, kMaxBakedSize = 512; // pixels

int SlotOf(char32_t cp) {
    if (cp >= kAsciiFirst && cp < kAsciiFirst + kAsciiCount)
        return static_cast<int>(cp) - kAsciiFirst;
    for (size_t i = 0; i < kExtras.size(); ++i)
        if (static_cast<int>(cp) == kExtras[i]) return kExtrasFirst + static_cast<int>(i);
    return -1;
}

int CodepointOfSlot(int slot) {
    if (slot < kExtrasFirst) return kAsciiFirst + slot;
    if (slot < kSmallCapsFirst) return kExtras[slot - kExtrasFirst];
    return 'A' + (slot - kSmallCapsFirst);
}

struct PlacedGlyph {
    int slot;
    float x;   // pen position from the line start, pixels
    float end; // x plus advance
    bool space;
};

struct Line {
    size_t first = 0, count = 0;
    float width = 0; // up to the end of the last visible glyph
};

std::string ExecutableDirFromSystem() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string& ExecutableDirSetting() {
    static std::string dir;
    return dir;
}

} // namespace

void DecodeUtf8(std::string_view text, std::u32string& out) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra;
        char32_t cp;
        if (c < 0x80)
            extra = 0, cp = c;
        else if ((c & 0xE0) == 0xC0)
            extra = 1, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, cp = c & 0x07;
        else
            extra = -1, cp = 0;
        bool ok = extra >= 0 && i + extra < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += 1 + extra;
    }
}

struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 0; // pixels per font unit at 1 pixel per em
    int ascent = 0, descent = 0, lineGap = 0;
    std::array<int, kSlotCount> glyph{};
    std::array<float, kSlotCount> advance{}; // font units

    Result<void> Init(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        if (!file) return MakeError("cannot open font file \"" + path + "\"");
        data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset))
            return MakeError("\"" + path + "\" is not a TrueType font");
        emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
        for (int s = 0; s < kSlotCount; ++s) {
            glyph[s] = stbtt_FindGlyphIndex(&info, CodepointOfSlot(s));
            int adv = 0, lsb = 0;
            stbtt_GetGlyphHMetrics(&info, glyph[s], &adv, &lsb);
            advance[s] = static_cast<float>(adv);
        }
        return {};
    }
};

struct Font::Atlas {
    std::shared_ptr<Texture> texture;
    std::array<stbtt_packedchar, kSlotCount> chars{};
    uint64_t lastUse = 0;
};

struct Font::Impl {
    Face regular;
    std::unique_ptr<Face> bold;
    std::map<std::pair<int, bool>, Atlas> atlases;
    uint64_t useCounter = 0;
    std::u32string codepoints; // scratch
    std::vector<PlacedGlyph> glyphs;
    std::vector<Line> lines;

    const Face& FaceFor(FontStyle style) const {
        return HasStyle(style, FontStyle::Bold) && bold ? *bold : regular;
    }

    void Layout(std::string_view text, const TextFormat& format);
    Atlas* AtlasFor(int pixelSize, bool useBold);
};

void Font::Impl::Layout(std::string_view text, const TextFormat& format) {
    const Face& face = FaceFor(format.style);
    const bool smallCaps = HasStyle(format.style, FontStyle::SmallCaps);
    const float unit = face.emScale * format.size;
    DecodeUtf8(text, codepoints);
    glyphs.clear();
    lines.assign(1, Line{});
    auto finishLine = [&](size_t end) {
        Line& line = lines.back();
        line.count = end - line.first;
        line.width = 0;
        for (size_t i = line.first; i < end; ++i)
            if (!glyphs[i].space) line.width = std::max(line.width, glyphs[i].end);
    };
    float pen = 0;
    int prevGlyph = 0;
    long lastSpace = -1;
    for (char32_t cp : codepoints) {
        if (cp == '\n') {
            finishLine(glyphs.size());
            lines.push_back({glyphs.size(), 0, 0});
            pen = 0, prevGlyph = 0, lastSpace = -1;
            continue;
        }
        if (cp == '\r') continue;
        if (cp == '\t') cp = ' ';
        float scale = 1.0f;
        int slot;
        if (smallCaps && cp >= 'a' && cp <= 'z') {
            slot = kSmallCapsFirst + static_cast<int>(cp - 'a');
            scale = kSmallCapsScale;
        } else {
            slot = SlotOf(cp);
            if (slot < 0 || (face.glyph[slot] == 0 && slot != kSpaceSlot)) slot = kMissingSlot;
        }
        int g = face.glyph[slot];
        float x = pen;
        if (prevGlyph) x += stbtt_GetGlyphKernAdvance(&face.info, prevGlyph, g) * unit * scale;
        float adv = face.advance[slot] * unit * scale;
        bool space = slot == kSpaceSlot;
        if (format.wrapWidth > 0 && !space && x + adv > format.wrapWidth && lastSpace >= 0) {
            // Move the word after the last space down to a new line.
            size_t next = static_cast<size_t>(lastSpace) + 1;
            finishLine(static_cast<size_t>(lastSpace));
            lines.push_back({next, 0, 0});
            float shift = next < glyphs.size() ? glyphs[next].x : x;
            for (size_t i = next; i < glyphs.size(); ++i)
                glyphs[i].x -= shift, glyphs[i].end -= shift;
            x -= shift;
            lastSpace = -1;
        }
        glyphs.push_back({slot, x, x + adv, space});
        pen = x + adv;
        prevGlyph = g;
        if (space) lastSpace = static_cast<long>(glyphs.size()) - 1;
    }
    finishLine(glyphs.size());
}

Font::Atlas* Font::Impl::AtlasFor(int pixelSize, bool useBold) {
    useBold = useBold && bold;
    auto key = std::make_pair(pixelSize, useBold);
    auto found = atlases.find(key);
    if (found != atlases.end()) {
        found->second.lastUse = ++useCounter;
        return &found->second;
    }
    const Face& face = useBold ? *bold : regular;
    std::array<int, kExtras.size()> extras;
    std::copy(kExtras.begin(), kExtras.end(), extras.begin());
    Atlas atlas;
    stbtt_pack_range ranges[3] = {};
    ranges[0].font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
    ranges[0].first_unicode_codepoint_in_range = kAsciiFirst;
    ranges[0].num_chars = kAsciiCount;
    ranges[0].chardata_for_range = atlas.chars.data();
    ranges[1].font_size = ranges[0].font_size;
    ranges[1].array_of_unicode_codepoints = extras.data();
    ranges[1].num_chars = static_cast<int>(extras.size());
    ranges[1].chardata_for_range = atlas.chars.data() + kExtrasFirst;
    ranges[2].font_size = STBTT_POINT_SIZE(pixelSize * kSmallCapsScale);
    ranges[2].first_unicode_codepoint_in_range = 'A';
    ranges[2].num_chars = 26;
    ranges[2].chardata_for_range = atlas.chars.data() + kSmallCapsFirst;

    // Start from a size that usually fits and grow until everything packs.
    float cell = pixelSize * 1.3f + 2;
    int width = 64;
    while (width < 4096 && static_cast<float>(width) * width < cell * cell * kSlotCount * 0.7f)
        width *= 2;
    for (int height = width / 2; width <= 4096 && height <= 4096;) {
        auto texture = std::make_shared<Texture>(width, height, TextureFormat::Alpha8);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, texture->pixels().data(), width, height, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pack, 1, 1);
        int ok = stbtt_PackFontRanges(&pack, face.data.data(), 0, ranges, 3);
        stbtt_PackEnd(&pack);
        if (ok) {
            texture->MarkChanged();
            atlas.texture = std::move(texture);
            break;
        }
        if (height < width)
            height *= 2;
        else
            width *= 2;
    }
    if (!atlas.texture) {
        Log::Warning("font atlas of " + std::to_string(pixelSize) + " px does not fit");
        return nullptr;
    }
    if (static_cast<int>(atlases.size()) >= kMaxAtlases) {
        auto oldest = atlases.begin();
        for (auto it = atlases.begin(); it != atlases.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        atlases.erase(oldest);
    }
    atlas.lastUse = ++useCounter;
    return &atlases.emplace(key, std::move(atlas)).first->second;
}

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

Result<std::shared_ptr<Font>> Font::Load(const std::string& regularPath,
                                         const std::string& boldPath) {
    std::shared_ptr<Font> font(new Font());
    if (auto r = font->impl_->regular.Init(regularPath); !r) return MakeError(r.error());
    if (!boldPath.empty()) {
        auto bold = std::make_unique<Face>();
        if (auto r = bold->Init(boldPath); r)
            font->impl_->bold = std::move(bold);
        else
            Log::Warning(r.error() + "; bold text uses the regular face");
    }
    return font;
}

Result<std::shared_ptr<Font>> Font::LoadDefault(const std::string& executableDir) {
    std::vector<std::string> dirs = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                     "/usr/local/share/fonts/truetype/dejavu"};
    std::string exeDir = executableDir.empty() ? ExecutableDirFromSystem() : executableDir;
    if (!exeDir.empty()) dirs.push_back(exeDir), dirs.push_back(exeDir + "/fonts");
    dirs.push_back("fonts");
    dirs.push_back("/fonts");
    for (const std::string& dir : dirs) {
        std::error_code ec;
        std::string regular = dir + "/DejaVuSans.ttf";
        if (std::filesystem::exists(regular, ec))
            return Load(regular, dir + "/DejaVuSans-Bold.ttf");
    }
    return MakeError("DejaVuSans.ttf not found (install fonts-dejavu-core or put it next to the "
                     "program)");
}

void Font::SetExecutableDir(const std::string& dir) {
    ExecutableDirSetting() = dir;
}

std::shared_ptr<Font> Font::Shared() {
    static std::shared_ptr<Font> font;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto loaded = LoadDefault(ExecutableDirSetting());
        if (loaded)
            font = std::move(loaded.value());
        else
            Log::Error(loaded.error());
    }
    return font;
}

float Font::Ascent(float size, bool bold) const {
    const Face& f = impl_->FaceFor(bold ? FontStyle::Bold : FontStyle::Normal);
    return f.ascent * f.emScale * size;
}

float Font::Descent(float size, bool bold) const {
    const Face& f = impl_->FaceFor(bold ? FontStyle::Bold : FontStyle::Normal);
    return -f.descent * f.emScale * size;
}

float Font::LineHeight(float size, bool bold) const {
    const Face& f = impl_->FaceFor(bold ? FontStyle::Bold : FontStyle::Normal);
    return (f.ascent - f.descent + f.lineGap) * f.emScale * size;
}

Vec2 Font::Measure(std::string_view text, const TextFormat& format) const {
    impl_->Layout(text, format);
    bool bold = HasStyle(format.style, FontStyle::Bold);
    float width = 0;
    for (const Line& line : impl_->lines)
        width = std::max(width, line.width);
    float lines = static_cast<float>(impl_->lines.size());
    float height = Ascent(format.size, bold) + Descent(format.size, bold) +
                   (lines - 1) * LineHeight(format.size, bold) * format.lineSpacing;
    return {width, height};
}

std::shared_ptr<const Texture> Font::Build(std::string_view text, const TextFormat& format,
                                           const Bounds2& rect, Color color, Mesh& out) {
    if (format.size <= 0) return nullptr;
    const bool bold = HasStyle(format.style, FontStyle::Bold);
    const int baked =
        std::clamp(static_cast<int>(std::lround(format.size)), kMinBakedSize, kMaxBakedSize);
    Atlas* atlas = impl_->AtlasFor(baked, bold);
    if (!atlas) return nullptr;
    Vec2 block = Measure(text, format); // also lays the text out
    const float k = format.size / baked;
    // At the baked size, whole-pixel pens keep glyphs crisp.
    const bool snap = std::fabs(k - 1.0f) < 1e-4f;
    auto place = [snap](float v) { return snap ? std::round(v) : v; };
    const float shear = HasStyle(format.style, FontStyle::Italic) ? kItalicShear : 0.0f;
    const float lineStep = LineHeight(format.size, bold) * format.lineSpacing;
    float top = rect.min.y;
    if (format.verticalAlign == TextVerticalAlign::Middle)
        top = (rect.min.y + rect.max.y - block.y) * 0.5f;
    else if (format.verticalAlign == TextVerticalAlign::Bottom)
        top = rect.max.y - block.y;
    const float invW = 1.0f / atlas->texture->width(), invH = 1.0f / atlas->texture->height();
    float baseline = top + Ascent(format.size, bold);
    for (const Line& line : impl_->lines) {
        float left = rect.min.x;
        if (format.align == TextAlign::Center)
            left = (rect.min.x + rect.max.x - line.width) * 0.5f;
        else if (format.align == TextAlign::Right)
            left = rect.max.x - line.width;
        float by = place(baseline);
        for (size_t i = line.first; i < line.first + line.count; ++i) {
            const PlacedGlyph& g = impl_->glyphs[i];
            const stbtt_packedchar& pc = atlas->chars[g.slot];
            if (g.space || pc.x1 <= pc.x0) continue;
            float gx = place(left + g.x);
            float x0 = gx + pc.xoff * k, x1 = gx + pc.xoff2 * k;
            float y0 = by + pc.yoff * k, y1 = by + pc.yoff2 * k;
            float topShift = (by - y0) * shear, bottomShift = (by - y1) * shear;
            uint32_t v = out.AddVertex({x0 + topShift, y0}, color, {pc.x0 * invW, pc.y0 * invH});
            out.AddVertex({x1 + topShift, y0}, color, {pc.x1 * invW, pc.y0 * invH});
            out.AddVertex({x1 + bottomShift, y1}, color, {pc.x1 * invW, pc.y1 * invH});
            out.AddVertex({x0 + bottomShift, y1}, color, {pc.x0 * invW, pc.y1 * invH});
            out.AddTriangle(v, v + 1, v + 2);
            out.AddTriangle(v, v + 2, v + 3);
        }
        baseline += lineStep;
    }
    return atlas->texture;
}

int Font::CachedAtlasCount() const {
    return static_cast<int>(impl_->atlases.size());
}
