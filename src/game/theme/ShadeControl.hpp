#pragma once
// ShadeControl: binds one tinted element to its role's shade groups, as a colour (interface
// images and texts) or as a shared material (sprites, meshes, particles).

#include "engine/Component.hpp"
#include "game/theme/ShadeControlGroup.hpp"

#include <optional>

class ColorMaster;

class ShadeControl : public Component {
  public:
    ShadeControlType shadeControlType = ShadeControlType::MainButton;
    // A copy of the role's group, taken once at setup; none when the role has no group.
    std::optional<ShadeControlGroup> controlGroup;
    bool useMainGroup = true;
    ColorMaster* colorMaster = nullptr;

    ShadeControl() = default;
    explicit ShadeControl(ShadeControlType type) : shadeControlType(type) {}

    void Awake() override { Setup(); }
    void Setup();
    void UpdateShade();
    // true shows the secondary group, false the main one.
    void ToggleGroup(bool toggle);
    void Disable();
};
