#pragma once
// Text: an interface text with size, style and colour.

#include "engine/Color.hpp"
#include "engine/Component.hpp"

#include <string>

class Text : public Component {
  public:
    std::string text;
    float fontSize = 32; // pixels at the reference screen height
    Color color = Color::White();
};
