#pragma once
// Small value types shared by the draw path: byte colours, device vertices, rectangles, images.

#include "engine/Color.hpp"
#include "engine/Math.hpp"

#include <cstdint>
#include <vector>

struct Rgba8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Rgba8&) const = default;
};

inline Rgba8 ToRgba8(const Color& c) {
    auto byte = [](float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// One vertex as the device takes it: position in output pixels (y down), colour, texture uv.
struct RenderVertex {
    Vec2 position;
    Rgba8 color;
    Vec2 uv;
};

// Integer rectangle in output pixels, top-left origin.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const PixelRect&) const = default;
    constexpr bool Contains(int px, int py) const {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
};

// Axis-aligned box; empty until something is added.
struct Bounds2 {
    Vec2 min{1e30f, 1e30f};
    Vec2 max{-1e30f, -1e30f};

    static Bounds2 FromMinMax(Vec2 lo, Vec2 hi) { return {lo, hi}; }
    static Bounds2 FromCenterSize(Vec2 c, Vec2 size) { return {c - size * 0.5f, c + size * 0.5f}; }
    bool IsEmpty() const { return max.x < min.x || max.y < min.y; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    Vec2 Size() const { return IsEmpty() ? Vec2{} : max - min; }
    void Add(Vec2 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    void Add(const Bounds2& o) {
        if (!o.IsEmpty()) Add(o.min), Add(o.max);
    }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y;
    }
    bool Overlaps(const Bounds2& o) const {
        return !IsEmpty() && !o.IsEmpty() && min.x <= o.max.x && o.min.x <= max.x &&
               min.y <= o.max.y && o.min.y <= max.y;
    }
    Bounds2 Expanded(float margin) const {
        return IsEmpty() ? *this : Bounds2{min - Vec2{margin, margin}, max + Vec2{margin, margin}};
    }
};

// RGBA pixels, 4 bytes each, rows top to bottom.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Rgba8 At(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// The largest rectangle of the given aspect (width / height) centred in the output.
inline PixelRect LetterboxRect(int outputW, int outputH, float aspect) {
    if (outputW <= 0 || outputH <= 0 || aspect <= 0) return {0, 0, outputW, outputH};
    int w = outputW, h = static_cast<int>(std::lround(outputW / aspect));
    if (h > outputH) h = outputH, w = static_cast<int>(std::lround(outputH * aspect));
    w = std::min(w, outputW);
    return {(outputW - w) / 2, (outputH - h) / 2, w, h};
}
