#pragma once
// Tentacle: bobs a tentacle up and down with eased legs, a little off its base each showing.

#include "engine/Component.hpp"
#include "engine/Range.hpp"
#include "engine/Routine.hpp"
#include "engine/scenedata/Tunable.hpp"

class Node;
class Schema;

struct TentacleSettings {
    // clang-format off
#define BITCAVE_TENTACLE_TUNABLES(X) \
    X(FloatRange, verticalMoveTimeRange, (FloatRange{0.6f, 1.4f}), .Positive().Max(600.0f), "seconds a bob takes") \
    X(FloatRange, verticalMoveRange, (FloatRange{0.0f, 0.175f}), .Within(-10.0f, 10.0f), "local units, the heights it bobs between") \
    X(float, horizontalMoveRange, 0.04f, .Between(0.0f, 10.0f), "local units off its base, drawn at each showing")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_TENTACLE_TUNABLES)
    void Describe(Schema& s);
};

class Tentacle : public Component, public TentacleSettings {
  public:
    float baseHorizontalPos = 0; // the object's local x, taken at creation
    Node* myTransform = nullptr;

    void Awake() override;
    void OnEnable() override;
    Routine TentacleMove();
};
