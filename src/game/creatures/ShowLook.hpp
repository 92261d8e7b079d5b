#pragma once
// Shows one look variant of a creature and hides the others.

#include <vector>

class Node;

// The variant at index (the first, with a warning, when there is none such); null if none.
Node* ShowLook(const std::vector<Node*>& bodies, int index);
