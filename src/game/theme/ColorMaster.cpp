#include "game/theme/ColorMaster.hpp"

void ColorMaster::Setup() {}

Routine ColorMaster::ColorShift(bool fadeOut, bool noHueShift) {
    co_await WaitSeconds{shiftTime};
    panelStatus = panelStatus == PanelStatus::FadedIn ? PanelStatus::FadedOut : PanelStatus::FadedIn;
}

void ColorMaster::UpdateColours() {}
