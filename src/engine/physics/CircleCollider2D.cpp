/*
 * Builds one Box2D circle in body space, its centre moved by the full transform.
 */
#include "engine/physics/CircleCollider2D.hpp"

#include "engine/Node.hpp"
#include "engine/physics/Box2DGlue.hpp"

void CircleCollider2D::BuildShapes(const ShapeFrame& frame, ShapeSink& sink) const {
    float r = radius;
    if (r < 0) {
        WarnOnce("CircleCollider2D on " + node().name + " has a negative radius; using 0");
        r = 0;
    }
    Vec2 s = AxisScales(frame.toBody);
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_p = ToMeters(frame.toBody.Apply(offset), frame.metersPerUnit);
    // A Box2D circle cannot become an ellipse, so one scale must serve both axes: radius 0.5 at
    // scales 2 and 3 gives 1.5 units before metres.
    circle->m_radius = r * std::max(s.x, s.y) * frame.metersPerUnit;
    sink.Add(std::move(circle));
}

void CircleCollider2D::AppendShapeKey(std::vector<float>& key) const {
    key.insert(key.end(), {radius, offset.x, offset.y});
}
