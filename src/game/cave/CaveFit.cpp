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
    float halfW = float(g.width) * s / 2, halfH = float(g.height) * s / 2;
    float side = float(g.sideFiller + 1) * s;
    return Bounds2::FromMinMax({-halfW + side, -halfH + side},
                               {halfW - side, halfH - float(g.topFiller + 1) * s});
}

CaveView FitCaveView(const Bounds2& reach, float aspect, const CaveInsets& insets) {
    CaveView view;
    if (reach.IsEmpty() || aspect <= 0) return view;
    float freeHeight = std::max(0.05f, 1 - insets.top - insets.bottom);
    float freeWidth = std::max(0.05f, 1 - 2 * insets.side);
    Vec2 size = reach.Size();
    float viewHeight = std::max(size.y / freeHeight, size.x / (aspect * freeWidth));
    view.orthographicSize = viewHeight / 2;
    float spare = (viewHeight * freeHeight - size.y) / 2;
    float top = reach.max.y + spare + insets.top * viewHeight; // the view's top edge
    view.centre = {reach.Center().x, top - viewHeight / 2};
    return view;
}
