#include "game/looks/Glitch.hpp"

#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/looks/ShiftLeg.hpp"

void GlitchSettings::Describe(Schema& s) {
    s.Field("eyeTimeRange", eyeTimeRange).Positive().Max(600.0f);
    s.Field("eyeXRange", eyeXRange).Within(-10.0f, 10.0f);
    s.Field("eyeYRange", eyeYRange).Within(-10.0f, 10.0f);
}

void Glitch::OnEnable() {
    if (leftEye) node().StartRoutine(LeftEyeMove());
    if (rightEye) node().StartRoutine(RightEyeMove());
}

Routine Glitch::EyeMove(Node* eye) {
    for (;;) {
        float duration = Random::Presentation::Range(eyeTimeRange.x, eyeTimeRange.y);
        float x = Random::Presentation::Range(eyeXRange.x, eyeXRange.y);
        Vec2 target{x, Random::Presentation::Range(eyeYRange.x, eyeYRange.y)};
        co_await ShiftLeg(eye, target, duration);
    }
}
