/*
 * Maps progress, clamped to 0 to 1, onto an easing curve. The curves start at 0 and end at 1, but
 * the Back and Elastic ones leave that range on the way.
 */
#include "engine/ui/Ease.hpp"

#include "engine/Math.hpp"

#include <cmath>

float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InBack:
        return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack:
        // Overshoots before settling: t = 0.5 gives about 1.088.
        return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
        return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                        : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::OutElastic:
        // The formula gives about 1.0005 at t = 1, so the ends are returned exactly.
        if (t == 0 || t == 1) return t;
        return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::SmoothStep:
        return t * t * (3 - 2 * t);
    case Ease::Step:
        // Holds 0 until the very end, so a track keeps its earlier key's value until the next key.
        return t < 1 ? 0.0f : 1.0f;
    }
    return t;
}
