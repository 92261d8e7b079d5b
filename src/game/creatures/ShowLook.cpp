/*
 * Sets every variant in one pass, so the result does not depend on what was shown before; the
 * empty list returns first because the fallback needs an element.
 */
#include "game/creatures/ShowLook.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"

#include <string>

Node* ShowLook(const std::vector<Node*>& bodies, int index) {
    if (bodies.empty()) return nullptr;
    if (index < 0 || index >= int(bodies.size())) {
        Log::Warning("no look " + std::to_string(index) + "; showing the first");
        index = 0;
    }
    Node* shown = bodies[size_t(index)];
    for (Node* b : bodies)
        b->SetActive(b == shown);
    return shown;
}
