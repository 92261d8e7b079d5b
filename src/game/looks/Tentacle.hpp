#pragma once
// Tentacle: bobs a tentacle up and down with eased legs, a little off its base each showing.

#include "engine/Component.hpp"
#include "engine/Range.hpp"
#include "engine/Routine.hpp"

class Node;
class Schema;

struct TentacleSettings {
    FloatRange verticalMoveTimeRange{0.6f, 1.4f}; // seconds a bob takes
    FloatRange verticalMoveRange{0.0f, 0.175f};   // local units, the heights it bobs between
    float horizontalMoveRange = 0.04f;            // local units off its base, drawn per showing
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
