#pragma once
// ShadeControlGroup: for one element role, the shade group it shows normally and the one it
// shows when toggled. The records are copies; their materials are the shared ones.

#include "game/theme/ShadeControlType.hpp"
#include "game/theme/ShadeGroup.hpp"

class ColorMaster;

struct ShadeControlGroup {
    ShadeControlType shadeControlType = ShadeControlType::MainButton;
    ShadeGroupType mainGroupType = ShadeGroupType::Main;
    ShadeGroupType secondaryGroupType = ShadeGroupType::Secondary;
    ShadeGroup mainGroup;
    ShadeGroup secondaryGroup;

    // Copies the colour master's groups of the two types into the records; Special (or any
    // other type) keeps the stored record and logs.
    void SetShadeGroups(const ColorMaster& colorMaster);
};
