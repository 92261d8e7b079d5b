#pragma once
// Mouth: bites when its creature starts to eat, and throws crumbs at the bite.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "engine/scenedata/Tunable.hpp"

class CreatureCues;
class ParticleSystem;
class Node;
class Schema;

// The bite: the jaw opens, snaps shut (the crumbs fly) and settles.
struct MouthSettings {
    // clang-format off
#define BITCAVE_MOUTH_TUNABLES(X) \
    X(float, openTime, 0.08f, .Positive().Max(60.0f), "seconds the jaw takes to open") \
    X(float, biteTime, 0.05f, .Positive().Max(60.0f), "seconds it takes to snap shut (the crumbs fly)") \
    X(float, settleTime, 0.12f, .Positive().Max(60.0f), "seconds it takes to settle") \
    X(Vec2, openScale, Vec2(1.2f, 2.4f), .Positive().Max(10.0f), "times the jaw's own scale, wide open") \
    X(Vec2, biteScale, Vec2(1.3f, 0.5f), .Positive().Max(10.0f), "times the jaw's own scale, snapped shut")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_MOUTH_TUNABLES)
    void Describe(Schema& s);
};

class Mouth : public Component, public MouthSettings {
  public:
    Node* mouthTransform = nullptr;     // where the crumbs sit: this object unless set
    CreatureCues* creature = nullptr;   // on this object or an ancestor
    Node* jaw = nullptr;                // the part the bite moves: the child "jaw" unless set
    ParticleSystem* crunchPS = nullptr; // the "Crunch" made at creation

    // Makes the "Crunch" under the mouth; done when the look is built, at setup.
    static ParticleSystem* CreateCrunch(Node& mouthTransform);

    void Awake() override;
    void OnDisable() override;
    // The creature started eating: the bite starts again from the top.
    void Eat();
    // The moment of the bite.
    void Crunch();
    bool eating() const { return eating_.IsRunning(); }

  private:
    Routine EatMotion();
    Routine ScaleJaw(Vec3 from, Vec3 to, float seconds);
    RoutineHandle eating_;
    Vec3 restScale_{1, 1, 1};
};
