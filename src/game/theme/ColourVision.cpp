/*
 * Simulates how a colour looks to a given kind of colour vision. SeenBy decodes the sRGB channels
 * to linear light, where the matrices apply, mixes them and encodes the result again.
 */
#include "game/theme/ColourVision.hpp"

#include "engine/Math.hpp"

#include <cmath>

namespace {
float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float ToSrgb(float c) {
    // The mix can leave 0..1, since the matrices hold negative entries and some above 1: pure red
    // under tritanopia gives a red of 1.255528, cut to 1 here.
    c = Clamp01(c);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}
// Linear RGB to linear RGB, rows r, g, b.
constexpr float kMatrices[3][3][3] = {
    {{0.152286f, 1.052583f, -0.204868f},
     {0.114503f, 0.786281f, 0.099216f},
     {-0.003882f, -0.048116f, 1.051998f}},
    {{0.367322f, 0.860646f, -0.227968f},
     {0.280085f, 0.672501f, 0.047413f},
     {-0.011820f, 0.042940f, 0.968881f}},
    {{1.255528f, -0.076749f, -0.178779f},
     {-0.078411f, 0.930809f, 0.147602f},
     {0.004733f, 0.691367f, 0.303900f}},
};
} // namespace

const char* ColourVisionName(ColourVision vision) {
    switch (vision) {
    case ColourVision::Typical:
        return "typical";
    case ColourVision::Protanopia:
        return "protanopia";
    case ColourVision::Deuteranopia:
        return "deuteranopia";
    case ColourVision::Tritanopia:
        return "tritanopia";
    }
    return "unknown";
}

Color SeenBy(const Color& c, ColourVision vision) {
    if (vision == ColourVision::Typical) return c;
    // Typical has no matrix, so Protanopia, value 1, takes index 0. The matrices must stay in the
    // enum's order, and the return above keeps the index from being -1.
    const auto& m = kMatrices[int(vision) - 1];
    const float lin[3] = {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
    float out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2];
    return Color(ToSrgb(out[0]), ToSrgb(out[1]), ToSrgb(out[2]), c.a);
}
