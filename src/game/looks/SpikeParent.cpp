/*
 * Shifts each spike by a random offset and picks its drawing order whenever the component is
 * enabled. Awake first records the children in three lists that share one index.
 */
#include "game/looks/SpikeParent.hpp"

#include "engine/Node.hpp"
#include "engine/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scenedata/Schema.hpp"

void SpikeParentSettings::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_SPIKE_PARENT_TUNABLES, s);
}

void SpikeParent::Awake() {
    const auto& children = node().children();
    spikes.assign(children.begin(), children.end());
    spikeSprites.clear();
    spikePositions.clear();
    for (Node* spike : spikes) {
        spikePositions.push_back(spike->position.xy());
        spikeSprites.push_back(spike->GetComponent<SpriteRenderer>());
    }
}

void SpikeParent::OnEnable() {
    for (size_t i = 0; i < spikes.size(); ++i) {
        float x = Random::Presentation::Range(-spikePosRange, spikePosRange);
        float y = Random::Presentation::Range(-spikePosRange, spikePosRange);
        // Offsets start from the recorded place, so repeated showings do not add up: with a range
        // of 0.05, a spike at x 0.2 stays between 0.15 and 0.25.
        spikes[i]->position = Vec3(spikePositions[i] + Vec2{x, y}, 0);
        bool front = Random::Presentation::Value() < 0.5f;
        if (spikeSprites[i]) spikeSprites[i]->order = front ? frontLayer : backLayer;
    }
}
