/*
 * Runs one endless routine per eye, moving it to random points within the tunable ranges.
 */
#include "game/looks/Glitch.hpp"

#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/looks/ShiftLeg.hpp"

void GlitchSettings::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_GLITCH_TUNABLES, s);
}

void Glitch::OnEnable() {
    if (leftEye) node().StartRoutine(LeftEyeMove());
    if (rightEye) node().StartRoutine(RightEyeMove());
}

Routine Glitch::EyeMove(Node* eye) {
    for (;;) {
        float duration = Random::Presentation::Range(eyeTimeRange.x, eyeTimeRange.y);
        float x = Random::Presentation::Range(eyeXRange.x, eyeXRange.y);
        // The target is drawn from the ranges, not added to the present position, so repeated
        // darts cannot carry the eye away.
        Vec2 target{x, Random::Presentation::Range(eyeYRange.x, eyeYRange.y)};
        co_await ShiftLeg(eye, target, duration);
    }
}
