/*
 * Turns the rectangle into one Box2D polygon in body space, with the node's scale folded into its
 * sides and the rotation and offset passed on to Box2D.
 */
#include "engine/physics/BoxCollider2D.hpp"

#include "engine/Node.hpp"
#include "engine/physics/Box2DGlue.hpp"

void BoxCollider2D::BuildShapes(const ShapeFrame& frame, ShapeSink& sink) const {
    Vec2 s = AxisScales(frame.toBody);
    // Box2D cannot take a flat polygon; keep each side above its smallest length.
    const float minHalf = b2_linearSlop;
    // SetAsBox takes half sides, hence the 0.5: size 1 at scale 2 and 0.5 metres per unit gives
    // 0.5. The sign of size has no effect.
    float hx = std::fabs(size.x) * s.x * 0.5f * frame.metersPerUnit;
    float hy = std::fabs(size.y) * s.y * 0.5f * frame.metersPerUnit;
    if (hx < minHalf || hy < minHalf) {
        WarnOnce("BoxCollider2D on " + node().name + " is too small; widened to the least size");
        hx = std::max(hx, minHalf);
        hy = std::max(hy, minHalf);
    }
    auto box = std::make_unique<b2PolygonShape>();
    box->SetAsBox(hx, hy, ToMeters(frame.toBody.Apply(offset), frame.metersPerUnit),
                  std::atan2(frame.toBody.c, frame.toBody.a));
    sink.Add(std::move(box));
}

void BoxCollider2D::AppendShapeKey(std::vector<float>& key) const {
    key.insert(key.end(), {size.x, size.y, offset.x, offset.y});
}
