#include "game/looks/RobotEnemyEye.hpp"

#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/looks/ShiftLeg.hpp"

void RobotEnemyEyeSettings::Describe(Schema& s) {
    s.Field("eyeShiftIntervalRange", eyeShiftIntervalRange).Within(0.0f, 600.0f);
    s.Field("eyeShiftTimeRange", eyeShiftTimeRange).Positive().Max(600.0f);
    s.Field("eyeRange", eyeRange).Between(0.0f, 10.0f);
}

void RobotEnemyEye::OnEnable() {
    node().StartRoutine(EyeMove());
}

Routine RobotEnemyEye::EyeMove() {
    for (;;) {
        co_await WaitSeconds{
            Random::Presentation::Range(eyeShiftIntervalRange.x, eyeShiftIntervalRange.y)};
        float duration = Random::Presentation::Range(eyeShiftTimeRange.x, eyeShiftTimeRange.y);
        float x = Random::Presentation::Range(-eyeRange, eyeRange);
        Vec2 target{x, Random::Presentation::Range(-eyeRange, eyeRange)};
        co_await ShiftLeg(eye, target, duration);
    }
}
