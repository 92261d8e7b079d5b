/*
 * Turns UTF-8 text into textured quads using stb_truetype. Build picks an atlas by rounded pixel
 * size and face, lays the text out through Measure, bakes glyph groups the atlas lacks, then
 * appends quads that sample it. Layout leaves its result in scratch vectors inside Impl, which
 * Measure and Build read straight afterwards, so calls on one Font must not overlap. Loaded faces
 * are read-only and shared between fonts, while atlases and kerning tables belong to one font.
 * Finished pages also go into a program-wide cache behind a mutex, where any font on the same
 * faces can find them.
 */
#include "engine/render/Font.hpp"

#include "engine/FileRead.hpp"
#include "engine/Log.hpp"
#include "engine/render/Texture.hpp"

#include <array>
#include <bitset>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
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
// The position here fixes the slot: U+2022 at index 1 gets slot 95 + 1 = 96. SlotOf and
// CodepointOfSlot both read this table, so an added sign needs no other change.
constexpr std::array<int, 8> kExtras = {0x00D7 /* × */, 0x2022 /* • */, 0x2026 /* … */,
                                        0x00B0 /* ° */, 0x00B7 /* · */, 0x00A9 /* © */,
                                        0x2013 /* – */, 0x2014 /* — */};
// The slot ranges follow one another: ASCII 0 to 94, these signs 95 to 102, small capitals 103 to
// 128, which makes 129 slots.
constexpr int kExtrasFirst = kAsciiCount;
constexpr int kSmallCapsFirst = kExtrasFirst + static_cast<int>(kExtras.size());
constexpr int kSlotCount = kSmallCapsFirst + 26;
constexpr int kMissingSlot = '?' - kAsciiFirst;
constexpr int kSpaceSlot = 0;
constexpr int kMaxAtlases = 16;
constexpr size_t kMaxFontFileSize = 64u << 20;        // larger than any face the game could use
constexpr int kMinBakedSize = 4, kMaxBakedSize = 512; // pixels

// Gives -1 for a code point that is not baked, which Layout turns into the question mark. It does
// not return small-capital slots; Layout computes those itself, since their code points are the
// same as the plain capitals'.
int SlotOf(char32_t cp) {
    if (cp >= kAsciiFirst && cp < kAsciiFirst + kAsciiCount)
        return static_cast<int>(cp) - kAsciiFirst;
    for (size_t i = 0; i < kExtras.size(); ++i)
        if (static_cast<int>(cp) == kExtras[i]) return kExtrasFirst + static_cast<int>(i);
    return -1;
}

// Expects a slot from 0 to kSlotCount - 1. Two slots can give the same code point: 'A' comes from
// slot 33 and, as a small capital, from slot 103.
int CodepointOfSlot(int slot) {
    if (slot < kExtrasFirst) return kAsciiFirst + slot;
    if (slot < kSmallCapsFirst) return kExtras[slot - kExtrasFirst];
    return 'A' + (slot - kSmallCapsFirst);
}

// Glyphs are baked in groups, so a size's atlas is packed again only a few times as new texts
// show up: number signs, capitals, lowercase, other signs, small capitals.
std::bitset<kSlotCount> GroupOf(int slot) {
    // Built once, on the first call; after that a lookup only tests five bitsets.
    static const std::array<std::bitset<kSlotCount>, 5> groups = [] {
        std::array<std::bitset<kSlotCount>, 5> g;
        auto groupOf = [](int s) {
            if (s >= kSmallCapsFirst) return 4;
            int cp = CodepointOfSlot(s);
            // Tested before the letters, so the lowercase x lands here with the digits and the
            // lowercase group holds the other 25 letters.
            if ((cp >= '0' && cp <= '9') ||
                std::string_view("+-.,:%/x").find(char(cp)) != std::string_view::npos ||
                cp == 0x00D7)
                return 0;
            if (cp >= 'A' && cp <= 'Z') return 1;
            if (cp >= 'a' && cp <= 'z') return 2;
            return 3;
        };
        for (int s = 1; s < kSlotCount; ++s) // the space draws nothing
            g[groupOf(s)].set(s);
        return g;
    }();
    for (const auto& g : groups)
        if (g[slot]) return g;
    // Reached for the space, which is in no group, so asking for it adds nothing to bake.
    return {};
}

// One laid-out character. Spaces get an entry too, because wrapping finds its break by index into
// this list and the word after it must keep its place.
struct PlacedGlyph {
    int slot;
    float x;   // pen position from the line start, pixels
    float end; // x plus advance
    bool space;
};

// A range of Impl::glyphs. The space at which a line was wrapped falls between two ranges and
// belongs to neither.
struct Line {
    size_t first = 0, count = 0;
    float width = 0; // up to the end of the last visible glyph
};

// Relies on Linux's /proc; where the link cannot be read the result is empty and LoadDefault
// leaves the program's folder out of its search.
std::string ExecutableDirFromSystem() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

// A function-local static exists from its first use, so SetExecutableDir may be called during
// another file's static initialisation.
std::string& ExecutableDirSetting() {
    static std::string dir;
    return dir;
}

} // namespace

void DecodeUtf8(std::string_view text, std::u32string& out) {
    out.clear();
    // Each code point uses up at least one byte, so the byte count is an upper bound and the loop
    // does not reallocate.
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
        // The whole sequence must lie inside the text, so one cut off at the end is malformed. The
        // test for a bad lead byte comes first and keeps -1 out of the unsigned sum.
        bool ok = extra >= 0 && i + extra < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            ok = (cc & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, the euro
            // sign.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only one byte is skipped, so decoding picks up again at the next valid lead. E2 82 41
        // gives U+FFFD for E2, another for the stray 82, then 'A'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += 1 + extra;
    }
}

// A parsed font file with its per-slot metrics. info points into the bytes of data, so data must
// not be changed after Init, and a copied Face would still refer to the original's bytes.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 0; // pixels per font unit at 1 pixel per em
    int ascent = 0, descent = 0, lineGap = 0;
    std::array<int, kSlotCount> glyph{};
    std::array<float, kSlotCount> advance{}; // font units

    Result<void> Init(const std::string& path) {
        // In one read: the faces are read for the first frame, and a byte at a time took ms.
        FileContents read = ReadWholeFile(path, kMaxFontFileSize, "a font file");
        if (!read.ok()) return MakeError("cannot open font file \"" + path + "\": " + read.message);
        data.assign(read.bytes.begin(), read.bytes.end());
        // An empty file has no bytes to inspect, so it takes the same error path as a file in the
        // wrong format.
        int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset))
            return MakeError("\"" + path + "\" is not a TrueType font");
        // The scale is linear in size, so one value serves every size: font units * emScale * size
        // gives pixels.
        emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
        for (int s = 0; s < kSlotCount; ++s) {
            // Index 0 means the face lacks the character, which Layout checks for. Small-capital
            // slots store the capital's glyph and its full advance; Layout applies the 0.8.
            glyph[s] = stbtt_FindGlyphIndex(&info, CodepointOfSlot(s));
            int adv = 0, lsb = 0;
            stbtt_GetGlyphHMetrics(&info, glyph[s], &adv, &lsb);
            advance[s] = static_cast<float>(adv);
        }
        return {};
    }
};

// The glyphs baked for one size and face. An entry of chars is meaningful only where baked has its
// bit set; the texture is null until the first successful Bake.
struct Font::Atlas {
    std::shared_ptr<Texture> texture;
    std::array<stbtt_packedchar, kSlotCount> chars{};
    std::bitset<kSlotCount> baked; // slots whose groups are in the texture
    uint64_t lastUse = 0;
};

// bold stays null when no bold face was loaded, and bold text then uses regular.
struct Font::Faces {
    Face regular;
    std::unique_ptr<Face> bold;
};

// Pages baked lately, by face, size and glyphs, for any font on the same faces: a page is never
// written after baking, so another font (the next scene's) or an atlas dropped and wanted again
// takes the same pixels without rasterising the glyphs again.
struct Font::BakedPages {
    // The weak pointer lets the font data be freed while its pages are still cached. The raw face
    // pointer is only compared, to tell regular from bold within one Faces.
    struct Page {
        std::weak_ptr<const Faces> faces;
        const Face* face;
        int pixelSize;
        std::bitset<kSlotCount> slots;
        std::shared_ptr<Texture> texture;
        std::array<stbtt_packedchar, kSlotCount> chars;
        uint64_t lastUse;
    };
    static constexpr size_t kMaxPages = 48;
    static constexpr size_t kMaxBytes = size_t(16) << 20;
    std::mutex mutex; // one set for every font of the program
    std::vector<Page> pages;
    uint64_t uses = 0;

    static BakedPages& Shared() {
        static BakedPages shared;
        return shared;
    }
    // The caller holds the mutex, and the result points into pages, so it is good only until the
    // next Keep. The slots must match exactly: a page with more glyphs is not used. Locking the
    // weak pointer rules out a page whose faces are gone but whose address has been reused.
    const Page* Find(const Faces* faces, const Face* face, int pixelSize,
                     const std::bitset<kSlotCount>& slots) {
        for (Page& p : pages)
            if (p.face == face && p.pixelSize == pixelSize && p.slots == slots &&
                p.faces.lock().get() == faces) {
                p.lastUse = ++uses;
                return &p;
            }
        return nullptr;
    }
    // The caller holds the mutex. Pages of freed faces go first, then the least recently used
    // until both limits are met.
    void Keep(Page page) {
        std::erase_if(pages, [](const Page& p) { return p.faces.expired(); });
        page.lastUse = ++uses;
        pages.push_back(std::move(page));
        auto bytes = [&] {
            size_t total = 0;
            for (const Page& p : pages)
                total += p.texture->pixels().size();
            return total;
        };
        // The page just added has the highest lastUse, so it is not the one chosen while another
        // remains. The size test keeps it even if it exceeds the byte limit alone.
        while (pages.size() > 1 && (pages.size() > kMaxPages || bytes() > kMaxBytes))
            pages.erase(
                std::min_element(pages.begin(), pages.end(), [](const Page& a, const Page& b) {
                    return a.lastUse < b.lastUse;
                }));
    }
};

// State of one Font. codepoints, glyphs and lines are overwritten by each Layout and have no lock,
// so one Font serves one thread at a time.
struct Font::Impl {
    std::shared_ptr<const Faces> faces; // read-only once loaded, so fonts may share them
    // Keyed by pixel size and bold. Map nodes stay put, so an Atlas pointer holds until that entry
    // is dropped.
    std::map<std::pair<int, bool>, Atlas> atlases;
    uint64_t useCounter = 0;
    uint32_t generation = 0;   // counts replaced atlas textures
    std::u32string codepoints; // scratch
    std::vector<PlacedGlyph> glyphs;
    std::vector<Line> lines;
    // Kerning by slot pair, per face (regular, bold), looked up as texts are laid out: the
    // face's own tables are searched glyph by glyph.
    static constexpr int16_t kUnknownKern = INT16_MIN;
    std::vector<int16_t> kerns[2];

    // Gives the kerning in font units. The table has 129 * 129 entries per face, made on first use
    // and filled pair by pair: 'A' then 'V' is entry 33 * 129 + 54 = 4311.
    int Kern(const Face& face, int previousSlot, int slot) {
        std::vector<int16_t>& table = kerns[&face == &faces->regular ? 0 : 1];
        if (table.empty()) table.assign(size_t(kSlotCount) * kSlotCount, kUnknownKern);
        int16_t& k = table[size_t(previousSlot) * kSlotCount + size_t(slot)];
        if (k == kUnknownKern) {
            int v = stbtt_GetGlyphKernAdvance(&face.info, face.glyph[size_t(previousSlot)],
                                              face.glyph[size_t(slot)]);
            // INT16_MIN marks an unknown pair, so that value and those outside int16_t are
            // returned without being stored and are looked up again next time.
            if (v <= INT16_MIN || v > INT16_MAX) return v; // never kept
            k = int16_t(v);
        }
        return k;
    }

    const Face& FaceFor(FontStyle style) const {
        return HasStyle(style, FontStyle::Bold) && faces->bold ? *faces->bold : faces->regular;
    }

    void Layout(std::string_view text, const TextFormat& format);
    Atlas* AtlasFor(int pixelSize, bool useBold);
    bool Bake(Atlas& atlas, const Face& face, int pixelSize, std::bitset<kSlotCount> slots);
};

// Places glyphs from x = 0 on each line in one pass, with no alignment or rounding; Build adds
// those. It works at the exact format.size, not the baked size, so Measure and Build agree.
void Font::Impl::Layout(std::string_view text, const TextFormat& format) {
    const Face& face = FaceFor(format.style);
    const bool smallCaps = HasStyle(format.style, FontStyle::SmallCaps);
    const float unit = face.emScale * format.size;
    DecodeUtf8(text, codepoints);
    glyphs.clear();
    // There is at least one line from the start, so empty text measures one line high.
    lines.assign(1, Line{});
    // Trailing spaces do not widen a line, so centred and right-aligned text lines up by its last
    // visible glyph. Leading spaces do count, through the positions after them.
    auto finishLine = [&](size_t end) {
        Line& line = lines.back();
        line.count = end - line.first;
        line.width = 0;
        for (size_t i = line.first; i < end; ++i)
            if (!glyphs[i].space) line.width = std::max(line.width, glyphs[i].end);
    };
    float pen = 0;
    int prevGlyph = 0, prevSlot = 0;
    long lastSpace = -1;
    for (char32_t cp : codepoints) {
        if (cp == '\n') {
            finishLine(glyphs.size());
            lines.push_back({glyphs.size(), 0, 0});
            pen = 0, prevGlyph = 0, prevSlot = 0, lastSpace = -1;
            continue;
        }
        if (cp == '\r') continue;
        if (cp == '\t') cp = ' ';
        float scale = 1.0f;
        int slot;
        // Only a to z shrink; digits, signs and real capitals keep their full size.
        if (smallCaps && cp >= 'a' && cp <= 'z') {
            slot = kSmallCapsFirst + static_cast<int>(cp - 'a');
            scale = kSmallCapsScale;
        } else {
            slot = SlotOf(cp);
            // The -1 test must come before the table lookup. The space is exempt from the glyph
            // test, because it needs only an advance and must not turn into a question mark.
            if (slot < 0 || (face.glyph[slot] == 0 && slot != kSpaceSlot)) slot = kMissingSlot;
        }
        int g = face.glyph[slot];
        float x = pen;
        // prevGlyph is 0 at the start of a line, where there is nothing to kern against.
        if (prevGlyph) x += Kern(face, prevSlot, slot) * unit * scale;
        float adv = face.advance[slot] * unit * scale;
        bool space = slot == kSpaceSlot;
        // A space does not cause a wrap, so it may hang past the edge. A word with no space before
        // it on its line runs over the width instead of being split.
        if (format.wrapWidth > 0 && !space && x + adv > format.wrapWidth && lastSpace >= 0) {
            // Move the word after the last space down to a new line.
            size_t next = static_cast<size_t>(lastSpace) + 1;
            finishLine(static_cast<size_t>(lastSpace));
            lines.push_back({next, 0, 0});
            // With a width of 100, a glyph at 96 with advance 8 ends at 104. If its word began at
            // 60, the word shifts by 60 and the glyph goes to 36. When the space was the last
            // glyph placed, this glyph starts the new line at 0.
            float shift = next < glyphs.size() ? glyphs[next].x : x;
            for (size_t i = next; i < glyphs.size(); ++i)
                glyphs[i].x -= shift, glyphs[i].end -= shift;
            x -= shift;
            // The moved word contains no space, so the new line has no break point yet.
            lastSpace = -1;
        }
        glyphs.push_back({slot, x, x + adv, space});
        pen = x + adv;
        prevGlyph = g;
        prevSlot = slot;
        if (space) lastSpace = static_cast<long>(glyphs.size()) - 1;
    }
    finishLine(glyphs.size());
}

// Finds or makes the atlas for a size and marks it as used. A new one is empty until Bake fills
// it. Without a bold face the key ignores useBold, so both styles share one atlas.
Font::Atlas* Font::Impl::AtlasFor(int pixelSize, bool useBold) {
    auto key = std::make_pair(pixelSize, useBold && faces->bold);
    auto found = atlases.find(key);
    if (found != atlases.end()) {
        found->second.lastUse = ++useCounter;
        return &found->second;
    }
    if (static_cast<int>(atlases.size()) >= kMaxAtlases) {
        auto oldest = atlases.begin();
        for (auto it = atlases.begin(); it != atlases.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        // Must happen before the new entry is inserted: that one starts with lastUse 0 and would
        // itself be taken for the oldest. A texture still held by a caller outlives its atlas.
        atlases.erase(oldest);
    }
    Atlas& atlas = atlases[key];
    atlas.lastUse = ++useCounter;
    return &atlas;
}

// Packs every slot of `slots` into a new texture just big enough for them. Meshes built on the
// old texture keep it (and their coordinates into it) until they are built again.
bool Font::Impl::Bake(Atlas& atlas, const Face& face, int pixelSize,
                      std::bitset<kSlotCount> slots) {
    BakedPages& baked = BakedPages::Shared();
    {
        // Held only for the lookup, not while rasterising. Two threads may therefore bake the same
        // page at once; each result is complete, so that costs only time.
        std::lock_guard lock(baked.mutex);
        if (const BakedPages::Page* page = baked.Find(faces.get(), &face, pixelSize, slots)) {
            // The coordinates are copied, since the cached page may be evicted once the lock is
            // released.
            for (int s = 0; s < kSlotCount; ++s)
                if (slots[s]) atlas.chars[size_t(s)] = page->chars[size_t(s)];
            // Counts only when a texture is replaced; a first one leaves no older mesh of this
            // atlas to rebuild.
            if (atlas.texture) ++generation;
            atlas.texture = page->texture;
            atlas.baked = slots;
            return true;
        }
    }
    constexpr int kPadding = 1;
    // stb takes one font size per range, so small capitals need a range of their own. slotsOf runs
    // parallel to codepoints and leads each packed result back to its slot.
    std::vector<int> codepoints[2]; // full size, small-caps size
    std::vector<int> slotsOf[2];
    const float scales[2] = {
        stbtt_ScaleForMappingEmToPixels(&face.info, float(pixelSize)),
        stbtt_ScaleForMappingEmToPixels(&face.info, pixelSize * kSmallCapsScale)};
    double area = 0;
    int widest = 1, tallest = 1;
    for (int s = 0; s < kSlotCount; ++s) {
        if (!slots[s]) continue;
        int which = s >= kSmallCapsFirst ? 1 : 0;
        codepoints[which].push_back(CodepointOfSlot(s));
        slotsOf[which].push_back(s);
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBox(&face.info, face.glyph[s], scales[which], scales[which], &x0, &y0,
                                &x1, &y1);
        // The padding counts towards the estimate: a 10 by 12 box takes 11 by 13, or 143 pixels.
        int w = x1 - x0 + kPadding, h = y1 - y0 + kPadding;
        area += double(w) * h;
        widest = std::max(widest, w), tallest = std::max(tallest, h);
    }
    std::vector<stbtt_packedchar> chars[2];
    stbtt_pack_range ranges[2] = {};
    int rangeCount = 0;
    for (int which = 0; which < 2; ++which) {
        // An empty range is left out, so the used ones sit at the front of ranges, where
        // rangeCount expects them.
        if (codepoints[which].empty()) continue;
        chars[which].resize(codepoints[which].size());
        stbtt_pack_range& r = ranges[rangeCount++];
        // The macro makes stb read the size as pixels per em. A plain number would mean the height
        // from ascent to descent, and the glyphs would not match the advances from emScale.
        r.font_size = STBTT_POINT_SIZE(which ? pixelSize * kSmallCapsScale : float(pixelSize));
        // stb keeps these raw pointers, so neither vector may be resized before packing is done.
        r.array_of_unicode_codepoints = codepoints[which].data();
        r.num_chars = static_cast<int>(codepoints[which].size());
        r.chardata_for_range = chars[which].data();
    }
    // A skyline packer fills most of a near-square page; start just above the glyphs' own area
    // and grow a row height at a time.
    auto roundUp = [](int v) { return (v + 7) / 8 * 8; };
    // Width and height are rounded up to multiples of 8. An area of 4000 becomes 4400 with the
    // margin: the root is 66.3, so width 72; 4400 / 72 is 61.1, so height 64.
    int width = roundUp(std::max(widest, static_cast<int>(std::ceil(std::sqrt(area * 1.1)))));
    int height = roundUp(std::max(tallest, static_cast<int>(std::ceil(area * 1.1 / width))));
    // Only the height grows, by at least 8 rows: 64 goes to 72, 256 to 272. The continue below
    // also passes through this step.
    for (; width <= 4096 && height <= 4096; height = roundUp(height + std::max(8, height / 16))) {
        // Each try gets a new texture, so the atlas keeps its old page and coordinates until a try
        // succeeds.
        auto texture = std::make_shared<Texture>(width, height, TextureFormat::Alpha8);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, texture->pixels().data(), width, height, 0, kPadding, nullptr))
            break;
        stbtt_PackSetOversampling(&pack, 1, 1);
        int ok = stbtt_PackFontRanges(&pack, face.data.data(), 0, ranges, rangeCount);
        stbtt_PackEnd(&pack);
        if (!ok) continue;
        texture->MarkChanged();
        // stb wrote its results in the order the code points were gathered, so index i matches
        // slotsOf.
        for (int which = 0; which < 2; ++which)
            for (size_t i = 0; i < slotsOf[which].size(); ++i)
                atlas.chars[slotsOf[which][i]] = chars[which][i];
        if (atlas.texture) ++generation;
        atlas.texture = std::move(texture);
        atlas.baked = slots;
        std::lock_guard lock(baked.mutex);
        // The cache and this atlas share the texture from here on, so its pixels must not be
        // written again. Keep replaces the final 0 with the current use count.
        baked.Keep({faces, &face, pixelSize, slots, atlas.texture, atlas.chars, 0});
        return true;
    }
    // Reached when the page would exceed 4096 pixels or packing cannot start. The atlas is
    // unchanged, and Build returns null.
    Log::Warning("font atlas of " + std::to_string(pixelSize) + " px does not fit");
    return false;
}

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

// A bad regular face fails the load; a bad bold face only logs a warning, and bold text falls back
// to regular.
Result<std::shared_ptr<Font>> Font::Load(const std::string& regularPath,
                                         const std::string& boldPath) {
    auto faces = std::make_shared<Faces>();
    if (auto r = faces->regular.Init(regularPath); !r) return MakeError(r.error());
    if (!boldPath.empty()) {
        auto bold = std::make_unique<Face>();
        if (auto r = bold->Init(boldPath); r)
            faces->bold = std::move(bold);
        else
            Log::Warning(r.error() + "; bold text uses the regular face");
    }
    std::shared_ptr<Font> font(new Font());
    font->impl_->faces = std::move(faces);
    return font;
}

Result<std::shared_ptr<Font>> Font::LoadDefault(const std::string& executableDir) {
    std::vector<std::string> dirs = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                     "/usr/local/share/fonts/truetype/dejavu"};
    std::string exeDir = executableDir.empty() ? ExecutableDirFromSystem() : executableDir;
    if (!exeDir.empty()) dirs.push_back(exeDir), dirs.push_back(exeDir + "/fonts");
    dirs.push_back("fonts");
    dirs.push_back("/fonts");
    // The first folder that has the regular file decides: if that file fails to load, the error is
    // returned and later folders are not tried. The bold file is expected beside it.
    for (const std::string& dir : dirs) {
        std::error_code ec;
        std::string regular = dir + "/DejaVuSans.ttf";
        if (std::filesystem::exists(regular, ec))
            return Load(regular, dir + "/DejaVuSans-Bold.ttf");
    }
    return MakeError("DejaVuSans.ttf not found (install fonts-dejavu-core or put it next to the "
                     "program)");
}

// Must come before the first NewDefault, which searches once and keeps what it found.
void Font::SetExecutableDir(const std::string& dir) {
    ExecutableDirSetting() = dir;
}

std::shared_ptr<Font> Font::NewDefault() {
    // Only the faces are kept: a font with no atlas yet, never drawn with.
    static const std::shared_ptr<const Font> faces = [] {
        // Runs once, even with several threads calling. A failure is kept too, so later calls
        // return null without searching again.
        auto loaded = LoadDefault(ExecutableDirSetting());
        if (loaded) return std::shared_ptr<const Font>(std::move(loaded.value()));
        Log::Error(loaded.error());
        return std::shared_ptr<const Font>();
    }();
    return faces ? faces->WithOwnAtlases() : nullptr;
}

std::shared_ptr<Font> Font::WithOwnAtlases() const {
    std::shared_ptr<Font> font(new Font());
    // Only the pointer to the faces is shared. Because it is the same pointer, the new font can
    // still find pages in BakedPages that others baked.
    font->impl_->faces = impl_->faces;
    return font;
}

float Font::Ascent(float size, bool bold) const {
    const Face& f = impl_->FaceFor(bold ? FontStyle::Bold : FontStyle::Normal);
    // With 2000 units per em, an ascent of 1900 at size 20 gives 1900 / 2000 * 20 = 19 pixels.
    return f.ascent * f.emScale * size;
}

float Font::Descent(float size, bool bold) const {
    const Face& f = impl_->FaceFor(bold ? FontStyle::Bold : FontStyle::Normal);
    // The face stores descent as a negative number below the baseline, so it is negated here.
    return -f.descent * f.emScale * size;
}

float Font::LineHeight(float size, bool bold) const {
    const Face& f = impl_->FaceFor(bold ? FontStyle::Bold : FontStyle::Normal);
    // Subtracting the negative descent adds it: 1900 + 500 + a gap of 100 is 2500 units, or 25
    // pixels at size 20 with 2000 units per em.
    return (f.ascent - f.descent + f.lineGap) * f.emScale * size;
}

Vec2 Font::Measure(std::string_view text, const TextFormat& format) const {
    // Although const, this replaces the glyphs and lines in Impl, and Build uses them right after
    // its call.
    impl_->Layout(text, format);
    bool bold = HasStyle(format.style, FontStyle::Bold);
    float width = 0;
    for (const Line& line : impl_->lines)
        width = std::max(width, line.width);
    float lines = static_cast<float>(impl_->lines.size());
    // lineSpacing stretches only the steps between lines. Three lines with ascent 19, descent 5,
    // line height 25 and spacing 1.2 give 24 + 2 * 30 = 84.
    float height = Ascent(format.size, bold) + Descent(format.size, bold) +
                   (lines - 1) * LineHeight(format.size, bold) * format.lineSpacing;
    return {width, height};
}

std::shared_ptr<const Texture> Font::Build(std::string_view text, const TextFormat& format,
                                           const Bounds2& rect, Color color, Mesh& out) {
    // A size of zero or less adds no quads; the null result is the same as for a failed bake.
    if (format.size <= 0) return nullptr;
    const bool bold = HasStyle(format.style, FontStyle::Bold);
    // Size 15.6 uses the 16 pixel atlas and scales its quads by 0.975; size 600 uses the 512 one,
    // enlarged.
    const int baked =
        std::clamp(static_cast<int>(std::lround(format.size)), kMinBakedSize, kMaxBakedSize);
    Atlas* atlas = impl_->AtlasFor(baked, bold);
    Vec2 block = Measure(text, format); // also lays the text out
    // Each size bakes only the groups of glyphs its texts have used, so a title size holds
    // capitals and a score size digits.
    std::bitset<kSlotCount> wanted = atlas->baked;
    // wanted starts from what is already baked, so an atlas gains groups and its earlier texts
    // still find their glyphs.
    for (const PlacedGlyph& g : impl_->glyphs)
        if (!g.space && !atlas->baked[g.slot]) wanted |= GroupOf(g.slot);
    if (wanted != atlas->baked || !atlas->texture) {
        // Empty or all-space text on a new atlas needs no glyph, but baking the question mark's
        // group still gives the caller a texture.
        if (!wanted.any()) wanted = GroupOf(kMissingSlot);
        if (!impl_->Bake(*atlas,
                         bold && impl_->faces->bold ? *impl_->faces->bold : impl_->faces->regular,
                         baked, wanted))
            return nullptr;
    }
    const float k = format.size / baked;
    // At the baked size, whole-pixel pens keep glyphs crisp.
    const bool snap = std::fabs(k - 1.0f) < 1e-4f;
    auto place = [snap](float v) { return snap ? std::round(v) : v; };
    const float shear = HasStyle(format.style, FontStyle::Italic) ? kItalicShear : 0.0f;
    const float lineStep = LineHeight(format.size, bold) * format.lineSpacing;
    float top = rect.min.y;
    // Takes the middle of the rect minus half the block: a rect from 100 to 200 and a block of 84
    // start at 108. With a zero-size rect the block is centred on the point.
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
        // Only this copy is rounded. baseline adds up unrounded, so rounding errors do not build
        // up over many lines.
        float by = place(baseline);
        for (size_t i = line.first; i < line.first + line.count; ++i) {
            const PlacedGlyph& g = impl_->glyphs[i];
            const stbtt_packedchar& pc = atlas->chars[g.slot];
            if (g.space || pc.x1 <= pc.x0) continue;
            float gx = place(left + g.x);
            // The packed offsets are baked pixels from the pen and the baseline, hence the factor
            // k; yoff is negative for the part above the baseline.
            float x0 = gx + pc.xoff * k, x1 = gx + pc.xoff2 * k;
            float y0 = by + pc.yoff * k, y1 = by + pc.yoff2 * k;
            // The shift follows the height above the baseline: a top 10 pixels above moves right
            // by 2, a bottom 5 below moves left by 1, and the baseline stays in place.
            float topShift = (by - y0) * shear, bottomShift = (by - y1) * shear;
            uint32_t v = out.AddVertex({x0 + topShift, y0}, color, {pc.x0 * invW, pc.y0 * invH});
            out.AddVertex({x1 + topShift, y0}, color, {pc.x1 * invW, pc.y0 * invH});
            out.AddVertex({x1 + bottomShift, y1}, color, {pc.x1 * invW, pc.y1 * invH});
            out.AddVertex({x0 + bottomShift, y1}, color, {pc.x0 * invW, pc.y1 * invH});
            // Uses v + 1 to v + 3 for the corners added after the first, so the four AddVertex
            // calls must stay together and in this order.
            out.AddTriangle(v, v + 1, v + 2);
            out.AddTriangle(v, v + 2, v + 3);
        }
        baseline += lineStep;
    }
    return atlas->texture;
}

// An atlas's first bake is not counted, nor is that of a dropped atlas made again, since neither
// replaces a texture in place.
uint32_t Font::AtlasGeneration() const {
    return impl_->generation;
}

int Font::CachedAtlasCount() const {
    return static_cast<int>(impl_->atlases.size());
}
