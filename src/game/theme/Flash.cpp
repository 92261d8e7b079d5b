/*
 * Flips a set of shade controls between two groups at a fixed interval, endlessly.
 */
#include "game/theme/Flash.hpp"

#include "engine/Node.hpp"
#include "game/theme/ShadeControl.hpp"

void Flash::ConstantFlashStart() {
    // Stops every routine on this node, so a restart never leaves two loops flipping the same
    // flag.
    node().StopAllRoutines();
    node().StartRoutine(Flashing());
}

Routine Flash::Flashing() {
    toggled = false;
    for (;;) {
        SetFlash(toggled);
        toggled = !toggled;
        co_await WaitSeconds{flashInterval};
    }
}

void Flash::SetFlash(bool flash) {
    for (ShadeControl* control : manualShadeControls) {
        if (!control) continue;
        control->useMainGroup = !flash;
        control->UpdateShade();
    }
}
