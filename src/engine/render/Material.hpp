#pragma once
// A render material shared by many renderers: recolouring it recolours all of them at once.

#include "engine/Color.hpp"

struct Material {
    Color color = Color::White();
};
