#pragma once
// Image: an interface picture (a vector shape) with a colour.

#include "engine/Color.hpp"
#include "engine/Component.hpp"

class Image : public Component {
  public:
    Color color = Color::White();
};
