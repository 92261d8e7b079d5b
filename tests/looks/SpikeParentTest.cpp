// The spikes sit a little differently at every showing, some in front of the body and some
// behind it, always around the places they were made at.

#include "game/looks/SpikeParent.hpp"
#include "LookScene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
// Places spikes evenly on a circle and checks how SpikeParent scatters them each time they are
// shown. Ring builds the spikes under a sleeping parent, notes where each was put, and adds the
// component last. The tests wake the parent to cause a showing and compare the spikes with the
// noted places, which stay the fixed centres of the scatter.
struct SpikeRing {
    Node* parent;
    SpikeParent* spikes;
    std::vector<Vec2> made; // where each spike was put when built
};

SpikeRing Ring(LookScene& s, int count) {
    Node& parent = s.Asleep("spikes");
    SpikeRing ring{&parent, nullptr, {}};
    for (int i = 0; i < count; ++i) {
        Node& spike = parent.CreateChild("spike" + std::to_string(i));
        // An even share of the full turn: with 8 spikes, number 2 gets a quarter turn and sits at
        // about (0, 0.22).
        float a = 2 * kPi * float(i) / float(count);
        spike.position = {0.22f * std::cos(a), 0.22f * std::sin(a), 0};
        LookScene::Sprite(spike);
        ring.made.push_back(spike.position.xy());
    }
    // Added after the children, so that they are all there when the component collects them.
    ring.spikes = &parent.AddComponent<SpikeParent>();
    return ring;
}

TEST(SpikeParent, TakesEveryDirectChildAtCreation) {
    LookScene s;
    SpikeRing ring = Ring(s, 8);
    LookScene::Wake(*ring.parent);
    const SpikeParent& p = *ring.spikes;
    ASSERT_EQ(p.spikes.size(), 8u);
    ASSERT_EQ(p.spikeSprites.size(), 8u);
    ASSERT_EQ(p.spikePositions.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(p.spikes[i], ring.parent->children()[i]);
        EXPECT_EQ(p.spikeSprites[i], p.spikes[i]->GetComponent<SpriteRenderer>());
        EXPECT_EQ(p.spikePositions[i], ring.made[i]);
    }
}

TEST(SpikeParent, ScattersAnewOnEveryShowingAndPutsSomeBehindTheBody) {
    LookScene s;
    SpikeRing ring = Ring(s, 8);
    SpikeParent& p = *ring.spikes;
    p.frontLayer = 5;
    p.backLayer = -7;
    // A place far off the 0.22 circle, so the first showing has a previous value that it will not
    // match.
    std::vector<Vec2> previous(8, Vec2{9, 9});
    for (int showing = 0; showing < 8; ++showing) {
        LookScene::Wake(*ring.parent);
        int behind = 0;
        for (size_t i = 0; i < 8; ++i) {
            Vec2 at = p.spikes[i]->position.xy();
            EXPECT_LE(std::fabs(at.x - ring.made[i].x), p.spikePosRange + 1e-6f);
            EXPECT_LE(std::fabs(at.y - ring.made[i].y), p.spikePosRange + 1e-6f);
            EXPECT_EQ(p.spikes[i]->position.z, 0);
            EXPECT_NE(at, previous[i]) << "spike " << i << " showing " << showing;
            previous[i] = at;
            int order = p.spikeSprites[i]->order;
            EXPECT_TRUE(order == 5 || order == -7) << order;
            behind += order == -7;
        }
        // Between 1 and 7 of the 8 must be behind, so neither layer is left empty at any showing.
        EXPECT_GT(behind, 0) << "showing " << showing;
        EXPECT_LT(behind, 8) << "showing " << showing;
        EXPECT_EQ(p.spikePositions, ring.made) << "the places are taken once, at creation";
        // Hidden again so that the next Wake is a real change of state and counts as a new
        // showing.
        ring.parent->SetActive(false);
    }
}

TEST(SpikeParent, ASpikeWithoutASpriteStillMoves) {
    LookScene s;
    Node& parent = s.Asleep("spikes");
    Node& bare = parent.CreateChild("bare");
    auto& p = parent.AddComponent<SpikeParent>();
    LookScene::Wake(parent);
    // The missing sprite keeps its slot as null, so sprites and spikes still match by index.
    EXPECT_EQ(p.spikeSprites.front(), nullptr);
    EXPECT_NE(bare.position.xy(), Vec2{});
}
} // namespace
