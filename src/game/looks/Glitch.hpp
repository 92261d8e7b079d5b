#pragma once
// Glitch: makes both eyes dart about their sockets, each on its own timetable.

#include "engine/Component.hpp"
#include "engine/Range.hpp"
#include "engine/Routine.hpp"

class Node;
class Schema;

struct GlitchSettings {
    FloatRange eyeTimeRange{0.06f, 0.45f}; // seconds a dart takes
    FloatRange eyeXRange{-0.02f, 0.02f};   // local units around the socket
    FloatRange eyeYRange{-0.015f, 0.015f}; // local units around the socket
    void Describe(Schema& s);
};

class Glitch : public Component, public GlitchSettings {
  public:
    Node* leftEye = nullptr;
    Node* rightEye = nullptr;

    void OnEnable() override;
    Routine LeftEyeMove() { return EyeMove(leftEye); }
    Routine RightEyeMove() { return EyeMove(rightEye); }

  private:
    Routine EyeMove(Node* eye);
};
