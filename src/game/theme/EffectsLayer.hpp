#pragma once
// EffectsLayer: the interface's effects group (the thrown icons) with one shared opacity,
// which the colour transitions fade. The icons under it multiply their tint by it.

#include "engine/Component.hpp"

class EffectsLayer : public Component {
  public:
    float alpha = 1; // 0..1, shared by everything under the layer
};
