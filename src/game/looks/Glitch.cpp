#include "game/looks/Glitch.hpp"

#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/looks/ShiftLeg.hpp"

void GlitchSettings::Describe(Schema& s) {
    s.Field("eyeTimeRange", eyeTimeRange).Positive();
    s.Field("eyeXRange", eyeXRange);
    s.Field("eyeYRange", eyeYRange);
}

void Glitch::OnEnable() {
    if (leftEye) node().StartRoutine(LeftEyeMove());
    if (rightEye) node().StartRoutine(RightEyeMove());
}

Routine Glitch::EyeMove(Node* eye) {
    for (;;) {
        float duration = Random::Range(eyeTimeRange.x, eyeTimeRange.y);
        float x = Random::Range(eyeXRange.x, eyeXRange.y);
        Vec2 target{x, Random::Range(eyeYRange.x, eyeYRange.y)};
        co_await ShiftLeg(eye, target, duration);
    }
}
