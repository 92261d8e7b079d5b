/*
 * Builds the layer list on the first call and returns that same list afterwards.
 */
#include "game/flow/GameView.hpp"

const std::vector<std::string>& GameDrawingLayers() {
    static const std::vector<std::string> layers = {
        "Background", "Cave", "Pickups", "Creatures", "Absorbed", "Effects", "Interface", "Overlay"};
    return layers;
}
