/*
 * Judges a collected screen against the layout rules and gathers the faults in a list instead of
 * stopping at the first. CheckLayout goes through the items once, skipping those buried or
 * covered, and tests each for its place, its neighbours, the rock edges, its text and its touch
 * area. Sizes arrive in field pixels and are divided by the pixel ratio before they meet the CSS
 * limits. The tally takes the worst values whether or not they break a rule.
 */
#include "layout/LayoutRules.hpp"

#include "layout/LayoutPictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// The fault messages spell these limits out as text, so a changed limit needs its message changed
// too.
constexpr float kTextCss = 12;
constexpr float kTouchCss = 44;
constexpr double kContrast = 4.5;
constexpr float kGapCss = 1; // boxes closer than this touch

std::string Number(double v, int decimals = 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::string Box(const Bounds2& b) {
    return "[" + Number(b.min.x, 0) + "," + Number(b.min.y, 0) + " " + Number(b.max.x, 0) + "," +
           Number(b.max.y, 0) + "]";
}

// A gap along one axis is enough. With a gap of 3, boxes ending at 100 and starting at 103 are
// apart; starting at 102, they are not.
bool Apart(const Bounds2& a, const Bounds2& b, float gap) {
    return a.max.x + gap <= b.min.x || b.max.x + gap <= a.min.x || a.max.y + gap <= b.min.y ||
           b.max.y + gap <= a.min.y;
}
} // namespace

// Strictly smaller wins, so on a tie the name found first stays, and a measure never taken keeps
// its 1e9 and replaces nothing.
void LayoutTally::Add(const LayoutTally& o) {
    if (o.smallestText < smallestText)
        smallestText = o.smallestText, smallestTextName = o.smallestTextName;
    if (o.smallestTouch < smallestTouch)
        smallestTouch = o.smallestTouch, smallestTouchName = o.smallestTouchName;
    if (o.worstContrast < worstContrast)
        worstContrast = o.worstContrast, worstContrastName = o.worstContrastName;
}

bool SegmentMeetsBox(Vec2 a, Vec2 b, const Bounds2& box) {
    // Liang-Barsky: clip the segment's parameter range to the box's slabs.
    float t0 = 0, t1 = 1;
    const Vec2 d = b - a;
    // A negative p is a side being entered and raises t0; a positive one is a side being left and
    // lowers t1. From (-5,6) to (6,-5) against a box of 0 to 10, t0 becomes 5/11 and t1 6/11, so a
    // stretch inside remains. From (-5,3) to (3,-5) they are 5/8 and 3/8: a miss.
    const float p[4] = {-d.x, d.x, -d.y, d.y};
    const float q[4] = {a.x - box.min.x, box.max.x - a.x, a.y - box.min.y, box.max.y - a.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side, where dividing would fail: the segment is either wholly outside
        // it or not limited by it. A segment of no length thus becomes a test of one point.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

std::vector<LayoutFault> CheckLayout(const LayoutScene& s, LayoutTally& tally) {
    std::vector<LayoutFault> faults;
    const float k = s.pixelRatio;
    auto fault = [&](const LayoutItem& item, std::string what) {
        faults.push_back({item.name, std::move(what)});
    };
    const auto& items = s.items;
    for (size_t i = 0; i < items.size(); ++i) {
        const LayoutItem& a = items[i];
        if (a.buried || a.covered) continue; // the screen behind, or out of sight
        if (a.drawn && !a.layer) {
            // A plain backdrop may run on past the field's edge, under the notch; what is meant
            // to be read or pressed keeps to the safe area.
            const bool bleeds = !a.text && !a.control && !Holds(s.field, a.box, 1);
            // A plain image crossing the field's edge is excused from both tests, but one that
            // stays within the field and enters the unsafe margin is still reported.
            if (!bleeds && !Holds(s.field, a.box, 1))
                fault(a, "leaves the screen " + Box(a.box));
            else if (!bleeds && !Holds(s.safe, a.box, 1))
                fault(a, "reaches into the notch or the edge " + Box(a.box));
            // Starting after i reports each pair once, under the name of the item drawn first.
            for (size_t j = i + 1; j < items.size(); ++j) {
                const LayoutItem& b = items[j];
                if (!b.drawn || b.layer || b.buried || b.covered || b.node == a.node) continue;
                // At pixel ratio 3 the gap is 3 field pixels, so boxes 2 apart are reported as
                // touching. A label wholly inside its plate passes; one sticking out by more than
                // a pixel does not.
                if (Apart(a.box, b.box, kGapCss * k)) continue;
                if (Holds(a.box, b.box, 1) || Holds(b.box, a.box, 1)) continue;
                fault(a, (a.box.Overlaps(b.box) ? "overlaps " : "touches ") + b.name + " " +
                             Box(a.box) + " " + Box(b.box));
            }
        }
        // Half on rock, half on floor: a control, a card or a text straddling a wall's edge.
        if (!a.dimmed && !a.layer && a.drawn) {
            // A hit also ends the loops over the remaining walls, so a later miss cannot overwrite
            // it. A box wholly on rock, with no edge through it, passes.
            bool crosses = false;
            for (const auto& wall : s.walls)
                for (size_t w = 1; w < wall.size() && !crosses; ++w)
                    crosses = SegmentMeetsBox(wall[w - 1], wall[w], a.box);
            if (crosses) fault(a, "sits on a rock edge " + Box(a.box));
        }
        if (a.text) {
            // A text of the screen behind, faint through the scrim, muddles one in front.
            for (const LayoutItem& b : items)
                if (b.text && b.buried && !b.covered && a.box.Overlaps(b.box))
                    fault(a, "lies over " + b.name + ", which shows through the scrim");
            // At ratio 3, 39 field pixels per em are 13 CSS px and pass; 33 are 11 and fail.
            const float css = a.textPixels / k;
            if (css < tally.smallestText) tally.smallestText = css, tally.smallestTextName = a.name;
            if (css < kTextCss) fault(a, "text " + Number(css) + " CSS px (at least 12)");
            if (s.pictures) {
                const double c = TextContrast(*s.pictures, a.box);
                if (c < tally.worstContrast)
                    tally.worstContrast = c, tally.worstContrastName = a.name;
                if (c < kContrast) fault(a, "reads at " + Number(c, 2) + " : 1 (at least 4.5)");
            }
        }
        // Stretched controls are exempt, while one that draws nothing is still measured. The
        // shorter side decides: 150 x 120 field pixels at ratio 3 are 50 x 40, which fails on the
        // 40.
        if (a.control && !a.layer) {
            const Vec2 size = a.touch.Size() / k;
            const float least = std::min(size.x, size.y);
            if (least < tally.smallestTouch)
                tally.smallestTouch = least, tally.smallestTouchName = a.name;
            if (least < kTouchCss)
                fault(a, "touch area " + Number(size.x) + " x " + Number(size.y) +
                             " CSS px (at least 44 x 44)");
        }
    }
    return faults;
}
