#include "game/menus/HintPlacement.hpp"

#include "game/cave/CaveGrid.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The cells a world span touches, on one axis of a grid of `cells` centred on the origin.
struct CellSpan {
    int first, last;
};
CellSpan Cells(float lo, float hi, float squareSize, int cells) {
    const float half = float(cells) / 2;
    const float eps = 1e-4f; // a box edge on a cell edge does not reach into the next cell
    return {int(std::floor(lo / squareSize + half + eps)),
            int(std::floor(hi / squareSize + half - eps))};
}

bool Inside(const Bounds2& outer, const Bounds2& box) {
    return box.min.x >= outer.min.x && box.min.y >= outer.min.y && box.max.x <= outer.max.x &&
           box.max.y <= outer.max.y;
}

bool OverFloor(const HintRoom& room, const Bounds2& box) {
    const CaveGrid& map = *room.map;
    const Bounds2 reach = box.Expanded(room.rockMargin);
    CellSpan xs = Cells(reach.min.x, reach.max.x, room.squareSize, map.width());
    CellSpan ys = Cells(reach.min.y, reach.max.y, room.squareSize, map.height());
    if (xs.first < 0 || ys.first < 0 || xs.last >= map.width() || ys.last >= map.height())
        return false;
    for (int x = xs.first; x <= xs.last; ++x)
        for (int y = ys.first; y <= ys.last; ++y)
            if (map(x, y) != 0) return false;
    return true;
}

bool Clear(const HintRoom& room, const Bounds2& box) {
    return std::none_of(room.keepClear.begin(), room.keepClear.end(),
                        [&](const Bounds2& b) { return b.Overlaps(box); });
}
} // namespace

bool HintFits(const HintRoom& room, const Bounds2& box) {
    if (!room.map || room.squareSize <= 0 || box.IsEmpty()) return false;
    return Inside(room.view, box) && OverFloor(room, box) && Clear(room, box);
}

std::optional<Bounds2> PlaceHint(const HintRoom& room, Vec2 size, Vec2 wanted) {
    if (!room.map || room.squareSize <= 0 || room.view.IsEmpty()) return std::nullopt;
    const CaveGrid& map = *room.map;
    const float s = room.squareSize, m = room.rockMargin;
    const Vec2 half = size * 0.5f;
    std::optional<Bounds2> best;
    float bestScore = 1e30f;
    std::vector<float> xs;
    std::vector<Bounds2> inRow; // what can be in the way along a row: only what reaches into it
    // Rows a quarter cell apart over the view; along each, the runs of columns open all the way
    // up the box.
    for (float cy = room.view.min.y + half.y; cy <= room.view.max.y - half.y; cy += s / 4) {
        const float rowScore = std::abs(cy - wanted.y);
        if (rowScore >= bestScore) continue;
        CellSpan ys = Cells(cy - half.y - m, cy + half.y + m, s, map.height());
        if (ys.first < 0 || ys.last >= map.height()) continue;
        const Bounds2 row = Bounds2::FromCenterSize({0, cy}, size);
        inRow.clear();
        for (const Bounds2& b : room.keepClear)
            if (!b.IsEmpty() && b.min.y <= row.max.y && row.min.y <= b.max.y) inRow.push_back(b);
        const auto clear = [&](const Bounds2& box) {
            return std::none_of(inRow.begin(), inRow.end(),
                                [&](const Bounds2& b) { return b.Overlaps(box); });
        };
        int x = 0;
        while (x < map.width()) {
            auto open = [&](int cx) {
                for (int y = ys.first; y <= ys.last; ++y)
                    if (map(cx, y) != 0) return false;
                return true;
            };
            if (!open(x)) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < map.width() && open(end + 1))
                ++end;
            const float left = (float(x) - float(map.width()) / 2) * s;
            const float right = (float(end + 1) - float(map.width()) / 2) * s;
            const float lo = std::max(left + m, room.view.min.x) + half.x;
            const float hi = std::min(right - m, room.view.max.x) - half.x;
            x = end + 1;
            if (lo > hi) continue;
            // Nearest the wanted point, the run's ends, and either side of each thing in the way.
            xs = {std::clamp(wanted.x, lo, hi), lo, hi};
            for (const Bounds2& b : room.keepClear) {
                xs.push_back(std::clamp(b.min.x - half.x - 1e-3f, lo, hi));
                xs.push_back(std::clamp(b.max.x + half.x + 1e-3f, lo, hi));
            }
            for (float cx : xs) {
                const float score = rowScore + std::abs(cx - wanted.x);
                if (score >= bestScore) continue;
                Bounds2 box = Bounds2::FromCenterSize({cx, cy}, size);
                if (!clear(box)) continue;
                best = box;
                bestScore = score;
            }
        }
    }
    return best;
}
