#pragma once
// RGBA colour in floats 0..1 and the HSV conversion the theme uses.

#include <cstdint>

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    uint32_t ToRgba8() const; // 0xRRGGBBAA
};

Color LerpColor(const Color& a, const Color& b, float t);
// h, s, v each in [0, 1] (h wraps); alpha 1.
Color HsvToRgb(float h, float s, float v);
// Returns h, s, v in [0, 1].
void RgbToHsv(const Color& c, float& h, float& s, float& v);
// "#rrggbb" or "#rrggbbaa"; false when the text is not such a colour.
bool ParseHexColor(const char* text, Color& out);
