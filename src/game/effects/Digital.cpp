#include "game/effects/Digital.hpp"

#include "engine/Node.hpp"

// Placeholder timing until the effects work lands: one frame each way.
Routine Digital::Digitizing() {
    digitalState = DigitalState::Digitizing;
    node().scale = {1, 1, 1};
    digitizing.Raise();
    co_await NextFrame{};
    digitalState = DigitalState::Digitized;
    digitized.Raise();
}

Routine Digital::Deconstructing(float delay) {
    co_await WaitSeconds{delay};
    digitalState = DigitalState::Deconstructing;
    deconstructing.Raise();
    co_await NextFrame{};
    digitalState = DigitalState::Deconstructed;
    deconstructed.Raise();
}

void Digital::StartDigitizing() { node().StartRoutine(Digitizing()); }
void Digital::StartDeconstructing(float delay) { node().StartRoutine(Deconstructing(delay)); }
