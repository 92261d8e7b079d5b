#pragma once
// ColorMaster: the drifting hue of the theme and the fades between rounds.

#include "engine/Component.hpp"
#include "engine/Routine.hpp"

#include <cstdint>

class ColorMaster : public Component {
  public:
    enum class PanelStatus : int32_t { FadedOut = 0, FadedIn = 1 };
    PanelStatus panelStatus = PanelStatus::FadedIn;
    float shiftTime = 0.6f; // seconds

    void Setup();
    Routine ColorShift(bool fadeOut, bool noHueShift);
    void UpdateColours();
    // --- The hue (added with the capture mode, which sets it; the theme work applies it) ---
    float panelHue = 0; // degrees
    void SetPanelHue() {}
    // --- end of the hue block ---
};
