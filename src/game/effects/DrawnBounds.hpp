#pragma once
// DrawnBounds: the world box round every part of an object drawn now (the vertices of its meshes
// and of its active children's, glows and all); empty while the object is out.

#include "engine/render/RenderTypes.hpp"

class Node;

Bounds2 DrawnBounds(const Node& node);
