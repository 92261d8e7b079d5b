#include "game/looks/RobotEnemyEye.hpp"

#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/looks/ShiftLeg.hpp"

void RobotEnemyEyeSettings::Describe(Schema& s) {
    s.Field("eyeShiftIntervalRange", eyeShiftIntervalRange).Min(0);
    s.Field("eyeShiftTimeRange", eyeShiftTimeRange).Positive();
    s.Field("eyeRange", eyeRange).Min(0);
}

void RobotEnemyEye::OnEnable() {
    node().StartRoutine(EyeMove());
}

Routine RobotEnemyEye::EyeMove() {
    for (;;) {
        co_await WaitSeconds{Random::Range(eyeShiftIntervalRange.x, eyeShiftIntervalRange.y)};
        float duration = Random::Range(eyeShiftTimeRange.x, eyeShiftTimeRange.y);
        float x = Random::Range(-eyeRange, eyeRange);
        Vec2 target{x, Random::Range(-eyeRange, eyeRange)};
        co_await ShiftLeg(eye, target, duration);
    }
}
