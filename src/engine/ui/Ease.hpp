#pragma once
// Easing curves for interface tweens: a fraction of time in, a fraction of the way out.

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutElastic,
    SmoothStep,
    Step, // jumps to the end when the time is up
};

// t is clamped to [0, 1]; every curve starts at 0 and ends at 1 (the back and elastic ones
// overshoot in between).
float Evaluate(Ease ease, float t);
