/*
 * Moves the robot's eye in an endless loop: wait a random time, pick a random point, slide there.
 */
#include "game/looks/RobotEnemyEye.hpp"

#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/looks/ShiftLeg.hpp"

void RobotEnemyEyeSettings::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_ROBOT_ENEMY_EYE_TUNABLES, s);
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
        // The point is measured from zero, not from the eye's present place, so glances stay
        // within 0.04 by default on both axes and cannot drift away.
        Vec2 target{x, Random::Presentation::Range(-eyeRange, eyeRange)};
        co_await ShiftLeg(eye, target, duration);
    }
}
