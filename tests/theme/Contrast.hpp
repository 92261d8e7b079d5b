#pragma once
// Luminance contrast as the accessibility guidelines measure it, for the readability tests, and
// the CIE 1976 colour difference, for telling colours apart.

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

// CIE L*a*b* distance (D65 white): about 2.3 is just noticeable, 20 and more plainly different.
inline double DeltaE(const Color& a, const Color& b) {
    auto lab = [](const Color& c, double out[3]) {
        const double r = LinearChannel(c.r), g = LinearChannel(c.g), bl = LinearChannel(c.b);
        const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047,
                               0.2126 * r + 0.7152 * g + 0.0722 * bl,
                               (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883};
        double f[3];
        for (int i = 0; i < 3; ++i)
            f[i] = xyz[i] > 0.008856 ? std::cbrt(xyz[i]) : 7.787 * xyz[i] + 16.0 / 116;
        out[0] = 116 * f[1] - 16;
        out[1] = 500 * (f[0] - f[1]);
        out[2] = 200 * (f[1] - f[2]);
    };
    double p[3], q[3];
    lab(a, p);
    lab(b, q);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}
