#pragma once
// SpikeParent: scatters the spikes of a look anew at every showing, some in front of the body
// and some behind it.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/scenedata/Tunable.hpp"

#include <cstdint>
#include <vector>

class Node;
class Schema;
class SpriteRenderer;

struct SpikeParentSettings {
    // clang-format off
#define BITCAVE_SPIKE_PARENT_TUNABLES(X) \
    X(float, spikePosRange, 0.05f, .Between(0.0f, 10.0f), "local units a spike may sit off its place") \
    X(int32_t, frontLayer, 2, , "drawing order in front of the body") \
    X(int32_t, backLayer, -20, , "drawing order behind the body and its rim")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_SPIKE_PARENT_TUNABLES)
    void Describe(Schema& s);
};

class SpikeParent : public Component, public SpikeParentSettings {
  public:
    // One entry per direct child, in order, filled at creation.
    std::vector<Node*> spikes;
    std::vector<SpriteRenderer*> spikeSprites; // null where a spike has none
    std::vector<Vec2> spikePositions;

    void Awake() override;
    void OnEnable() override;
};
