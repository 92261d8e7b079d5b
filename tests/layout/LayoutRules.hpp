#pragma once
// The rules a screen keeps on a phone, checked on what it draws: nothing overlaps that is not
// meant to (one box inside another is a plate and what sits on it; boxes that cross or touch are
// not, nor does a text lie over one showing through a scrim), nothing sits half on a rock edge
// unless the screen dims the cave, everything keeps to the field and the safe area, texts are at
// least 12 CSS pixels and read at 4.5 : 1 against what is drawn behind them, controls are at least
// 44 x 44 CSS pixels to touch.

#include "layout/LayoutItems.hpp"

#include <string>
#include <vector>

struct LayoutPictures;

struct LayoutScene {
    std::vector<LayoutItem> items;
    std::vector<std::vector<Vec2>> walls; // the cave's rock edges, field pixels
    Bounds2 field, safe;                  // field pixels
    float pixelRatio = 1;                 // field pixels per CSS pixel
    const LayoutPictures* pictures = nullptr;
};

struct LayoutFault {
    std::string widget, what;
};

// The worst of each measure over a screen, CSS pixels.
struct LayoutTally {
    float smallestText = 1e9f, smallestTouch = 1e9f;
    double worstContrast = 1e9;
    std::string smallestTextName, smallestTouchName, worstContrastName;
    void Add(const LayoutTally& other);
};

std::vector<LayoutFault> CheckLayout(const LayoutScene& scene, LayoutTally& tally);

// Whether the segment a-b passes through the box.
bool SegmentMeetsBox(Vec2 a, Vec2 b, const Bounds2& box);
