#pragma once
// RobotEnemyEye: the robot's eye glances about its visor now and then.

#include "engine/Component.hpp"
#include "engine/Range.hpp"
#include "engine/Routine.hpp"
#include "engine/scenedata/Tunable.hpp"

class Node;
class Schema;

struct RobotEnemyEyeSettings {
    // clang-format off
#define BITCAVE_ROBOT_ENEMY_EYE_TUNABLES(X) \
    X(FloatRange, eyeShiftIntervalRange, (FloatRange{0.4f, 1.8f}), .Within(0.0f, 600.0f), "seconds the eye rests between glances") \
    X(FloatRange, eyeShiftTimeRange, (FloatRange{0.08f, 0.2f}), .Positive().Max(600.0f), "seconds a glance takes") \
    X(float, eyeRange, 0.04f, .Between(0.0f, 10.0f), "local units round the eye's origin")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_ROBOT_ENEMY_EYE_TUNABLES)
    void Describe(Schema& s);
};

class RobotEnemyEye : public Component, public RobotEnemyEyeSettings {
  public:
    Node* eye = nullptr; // this object, taken at creation

    void Awake() override { eye = &node(); }
    void OnEnable() override;
    Routine EyeMove();
};
