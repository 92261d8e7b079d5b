#pragma once
// Luminance contrast as the accessibility guidelines measure it, for the readability tests.

#include "engine/Color.hpp"

#include <algorithm>
#include <cmath>

inline double LinearChannel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
inline double Luminance(const Color& c) {
    return 0.2126 * LinearChannel(c.r) + 0.7152 * LinearChannel(c.g) + 0.0722 * LinearChannel(c.b);
}
inline double Contrast(const Color& a, const Color& b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// A colour seen through the theme's hue panel, which is drawn over everything.
inline Color Over(const Color& under, const Color& panel) {
    return LerpColor(under, Color(panel.r, panel.g, panel.b), panel.a);
}
