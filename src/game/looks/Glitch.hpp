/*
 * Declares a component that moves two eyes independently, with its tunables in a separate base so
 * that look data can hold and read them without a component.
 */
#pragma once
// Glitch: makes both eyes dart about their sockets, each on its own timetable.

#include "engine/Component.hpp"
#include "engine/Range.hpp"
#include "engine/Routine.hpp"
#include "engine/scenedata/Tunable.hpp"

class Node;
class Schema;

// The macro is the single list of tunables: it makes the fields here and is read again in
// Describe, so a new entry reaches both.
struct GlitchSettings {
    // clang-format off
#define BITCAVE_GLITCH_TUNABLES(X) \
    X(FloatRange, eyeTimeRange, (FloatRange{0.06f, 0.45f}), .Positive().Max(600.0f), "seconds a dart of the eyes takes") \
    X(FloatRange, eyeXRange, (FloatRange{-0.02f, 0.02f}), .Within(-10.0f, 10.0f), "local units round the socket, across") \
    X(FloatRange, eyeYRange, (FloatRange{-0.015f, 0.015f}), .Within(-10.0f, 10.0f), "local units round the socket, up and down")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_GLITCH_TUNABLES)
    void Describe(Schema& s);
};

class Glitch : public Component, public GlitchSettings {
  public:
    // Either eye may be null; OnEnable then starts no routine for it.
    Node* leftEye = nullptr;
    Node* rightEye = nullptr;

    void OnEnable() override;
    Routine LeftEyeMove() { return EyeMove(leftEye); }
    Routine RightEyeMove() { return EyeMove(rightEye); }

  private:
    Routine EyeMove(Node* eye);
};
