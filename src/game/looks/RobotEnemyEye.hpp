#pragma once
// RobotEnemyEye: the robot's eye glances about its visor now and then.

#include "engine/Component.hpp"
#include "engine/Range.hpp"
#include "engine/Routine.hpp"

class Node;
class Schema;

struct RobotEnemyEyeSettings {
    FloatRange eyeShiftIntervalRange{0.4f, 1.8f}; // seconds the eye rests between glances
    FloatRange eyeShiftTimeRange{0.08f, 0.2f};    // seconds a glance takes
    float eyeRange = 0.04f;                       // local units around the eye's origin
    void Describe(Schema& s);
};

class RobotEnemyEye : public Component, public RobotEnemyEyeSettings {
  public:
    Node* eye = nullptr; // this object, taken at creation

    void Awake() override { eye = &node(); }
    void OnEnable() override;
    Routine EyeMove();
};
