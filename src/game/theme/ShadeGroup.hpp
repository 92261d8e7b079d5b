#pragma once
// ShadeGroup: one grey of the theme, as a colour and as a material shared by what it tints.

#include "engine/Color.hpp"
#include "engine/render/Material.hpp"

#include <cstdint>
#include <memory>

enum class ShadeGroupType : int32_t { Main = 0, Secondary = 1, Background = 2, Special = 3 };

struct ShadeGroup {
    ShadeGroupType shadeGroupType = ShadeGroupType::Main;
    std::shared_ptr<Material> material; // shared: recolouring it recolours every user at once
    Color shade = Color::White();
};
