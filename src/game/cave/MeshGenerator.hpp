#pragma once
// MeshGenerator: the cave's rock mesh, outlines and colliders.

#include "engine/Component.hpp"

class MeshGenerator : public Component {};
