#pragma once
// CubePlayer: shows the cube's energized form once its creature has eaten an Energy.

#include "engine/Component.hpp"

class CreatureCues;
class Node;

class CubePlayer : public Component {
  public:
    Node* energizedMode = nullptr; // the part shown while energized
    CreatureCues* creature = nullptr; // on this object or an ancestor

    void Awake() override;
    void Start() override { Denergized(); }
    void Energized();
    void Denergized();
};
