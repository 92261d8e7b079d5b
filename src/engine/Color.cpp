/*
 * Converts colours between float channels, packed integers, HSV and hex text, and blends them. The
 * functions keep no state, so they can be called in any order. Packing and blending clamp their
 * inputs, while the HSV pair works on channels as given.
 */
#include "engine/Color.hpp"

#include "engine/Math.hpp"

#include <cmath>
#include <cstring>

uint32_t Color::ToRgba8() const {
    auto c = [](float v) { return uint32_t(std::lround(Clamp01(v) * 255.0f)); };
    // Red ends up in the top byte: (1, 0.5, 0, 1) rounds to 255, 128, 0, 255 and packs as
    // 0xFF8000FF.
    return (c(r) << 24) | (c(g) << 16) | (c(b) << 8) | c(a);
}

Color LerpColor(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Color HsvToRgb(float h, float s, float v) {
    h = h - std::floor(h);
    float h6 = h * 6.0f;
    // The remainder matters when a tiny negative hue rounds up to exactly 1: h6 is then 6, which
    // must mean sector 0.
    int i = int(h6) % 6;
    float f = h6 - std::floor(h6);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
    }
}

void RgbToHsv(const Color& c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    float d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    if (d <= 0) {
        h = 0;
        return;
    }
    // Adding 6 keeps reds that lean to blue from going negative: (1, 0, 0.5) gives 5.5, so h is
    // about 0.917.
    if (mx == c.r) h = (c.g - c.b) / d + (c.g < c.b ? 6.0f : 0.0f);
    else if (mx == c.g) h = (c.b - c.r) / d + 2.0f;
    else h = (c.r - c.g) / d + 4.0f;
    h /= 6.0f;
}

bool ParseHexColor(const char* text, Color& out) {
    size_t n = std::strlen(text);
    if ((n != 7 && n != 9) || text[0] != '#') return false;
    unsigned vals[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (n - 1) / 2; ++i) {
        unsigned v = 0;
        for (int k = 0; k < 2; ++k) {
            char ch = text[1 + i * 2 + k];
            v <<= 4;
            if (ch >= '0' && ch <= '9') v |= unsigned(ch - '0');
            else if (ch >= 'a' && ch <= 'f') v |= unsigned(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F') v |= unsigned(ch - 'A' + 10);
            else return false;
        }
        vals[i] = v;
    }
    // Written only after every digit has parsed, so a refused text leaves the caller's colour
    // untouched.
    out = {vals[0] / 255.0f, vals[1] / 255.0f, vals[2] / 255.0f, vals[3] / 255.0f};
    return true;
}
