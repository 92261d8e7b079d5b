#include "game/looks/CubePlayer.hpp"

#include "engine/Node.hpp"
#include "game/looks/CreatureCues.hpp"

void CubePlayer::Awake() {
    creature = node().GetComponentInParent<CreatureCues>();
    if (!creature) return; // a look shown on its own (the store preview, the looks sheet)
    creature->energizedEvent += [this] { Energized(); };
    creature->denergizedEvent += [this] { Denergized(); };
}

void CubePlayer::Energized() {
    if (energizedMode) energizedMode->SetActive(true);
}

void CubePlayer::Denergized() {
    if (energizedMode) energizedMode->SetActive(false);
}
