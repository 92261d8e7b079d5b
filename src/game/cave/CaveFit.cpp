/*
 * Works out which part of the world the camera has to show and the view that shows it. FitCaveView
 * picks the size and position from the reachable bounds, then CentreCaveView shifts that view to
 * suit the current cave's floor.
 */
#include "game/cave/CaveFit.hpp"

#include "game/cave/MapGenerator.hpp"

#include <algorithm>

Bounds2 CaveView::Visible(float aspect) const {
    float h = 2 * orthographicSize;
    return Bounds2::FromCenterSize(centre, {h * aspect, h});
}

Bounds2 ReachableCaveBounds(const MapGenerator& g) {
    // Floor can only lie in columns sideFiller+1 .. width-sideFiller-2 and rows sideFiller+1 ..
    // height-topFiller-2 (the fill's frame); the outline runs half a cell beyond their centres.
    float s = g.squareSize;
    // With 10 x 20 cells of size 1, sideFiller 1 and topFiller 2, the bounds are x -3 to 3 and y
    // -8 to 7.
    float halfW = float(g.width) * s / 2, halfH = float(g.height) * s / 2;
    float side = float(g.sideFiller + 1) * s;
    return Bounds2::FromMinMax({-halfW + side, -halfH + side},
                               {halfW - side, halfH - float(g.topFiller + 1) * s});
}

CaveView FitCaveView(const Bounds2& reach, float aspect, const CaveInsets& insets) {
    CaveView view;
    if (reach.IsEmpty() || aspect <= 0) return view;
    // The lower limit keeps the divisions below valid when the insets use up the screen.
    float freeHeight = std::max(0.05f, 1 - insets.top - insets.bottom);
    float freeWidth = std::max(0.05f, 1 - 2 * insets.side);
    Vec2 size = reach.Size();
    // The tighter direction decides. A 6 x 15 reach at aspect 0.5 with insets top 0.2, bottom 0.05
    // and side 0 needs max(20, 12) = 20 units. With the reach's top at 7, the view's top is 7 + 4
    // = 11 and its centre y is 1.
    float viewHeight = std::max(size.y / freeHeight, size.x / (aspect * freeWidth));
    view.orthographicSize = viewHeight / 2;
    float spare = (viewHeight * freeHeight - size.y) / 2;
    float top = reach.max.y + spare + insets.top * viewHeight; // the view's top edge
    view.centre = {reach.Center().x, top - viewHeight / 2};
    return view;
}

Bounds2 CaveFloorBounds(const MapGenerator& g) {
    // The outline runs along the floor cells' outer edges (cell centres are the mesh's nodes).
    Bounds2 cells;
    const CaveGrid& map = g.map;
    for (int x = 0; x < map.width(); ++x)
        for (int y = 0; y < map.height(); ++y)
            if (map(x, y) == 0) cells.Add(Vec2{float(x), float(y)});
    if (cells.IsEmpty()) return cells;
    const float s = g.squareSize;
    const Vec2 half{float(map.width()) * s / 2, float(map.height()) * s / 2};
    // A cell's index gives its lower left corner, so the maximum needs one more cell to reach the
    // outer edge.
    return Bounds2::FromMinMax(cells.min * s - half, (cells.max + Vec2{1, 1}) * s - half);
}

CaveView CentreCaveView(const CaveView& view, const Bounds2& cave, float aspect,
                        const CaveInsets& insets) {
    if (cave.IsEmpty() || aspect <= 0) return view;
    const Bounds2 seen = view.Visible(aspect);
    const Vec2 size = seen.Size();
    const Vec2 bandCentre{seen.Center().x,
                          (seen.min.y + insets.bottom * size.y + seen.max.y - insets.top * size.y) /
                              2};
    CaveView moved = view;
    // If the band runs from -8 to 7 its middle is -0.5; a cave centred on -1.5 moves the view down
    // by 1.
    moved.centre = view.centre + (cave.Center() - bandCentre);
    return moved;
}
