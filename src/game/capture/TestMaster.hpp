#pragma once
// TestMaster: the developer's capture mode (scripted showcase and screenshots).

#include "engine/Component.hpp"

class TestMaster : public Component {
  public:
    void StartRecording() {}
};
