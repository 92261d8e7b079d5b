#pragma once
// MapGenerator: the cave's occupancy grid for each round.

#include "engine/Component.hpp"

class MapGenerator : public Component {
  public:
    void Setup();
};
