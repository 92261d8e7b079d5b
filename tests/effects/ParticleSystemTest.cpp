// The particle system: bursts from a box, deterministic, in game time, hiding when done.

#include "engine/render/ParticleSystem.hpp"
#include "engine/Random.hpp"
#include "engine/TestScene.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace {
// A range's upper end is excluded, so {20, 21} gives exactly 20 particles. The 2 by 1 box reaches
// 1 and 0.5 from its centre, the halves the box test divides by.
ParticleSettings Burst() {
    ParticleSettings s;
    s.duration = 0;
    s.burstCount = {20, 21};
    s.maxParticles = 32;
    s.shapeSize = {2, 1, 0};
    s.startSpeed = {1, 2};
    s.startLifetime = {0.2f, 0.3f};
    return s;
}

// A hidden system with the settings; showing it plays it.
ParticleSystem& Add(TestScene& t, const ParticleSettings& s) {
    Node& n = t.scene->CreateNode("Particles");
    // Off before the component arrives, so nothing plays until the caller has finished changing
    // settings, worldSpace or the node's transform.
    n.SetActive(false);
    auto& p = n.AddComponent<ParticleSystem>();
    p.settings = s;
    return p;
}

std::vector<Vec2> Positions(const ParticleSystem& p) {
    std::vector<Vec2> out;
    for (int i = 0; i < p.aliveCount(); ++i)
        out.push_back(p.particle(i).position);
    return out;
}
} // namespace

TEST(ParticleSystem, ShowingPlaysAndTheLastParticleHidesIt) {
    TestScene t;
    ParticleSystem& p = Add(t, Burst());
    p.node().SetActive(true);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(p.aliveCount(), 20);
    // The cast truncates, so this can stop a frame short of 0.3 s. The next check therefore
    // accepts a node that is still shown, and two more frames settle it.
    t.Frames(int(0.3f / t.step)); // the longest life
    EXPECT_TRUE(p.node().activeSelf() || p.aliveCount() == 0);
    t.Frames(2);
    EXPECT_FALSE(p.node().activeSelf());
    EXPECT_FALSE(p.isPlaying());
}

TEST(ParticleSystem, TheSharedSeedReplaysABurstExactly) {
    auto run = [](uint64_t seed) {
        // Seeded before the burst draws its numbers. Three frames then let differences in speed
        // show as well as differences in start position.
        Random::Seed(seed);
        TestScene t;
        ParticleSystem& p = Add(t, Burst());
        p.node().SetActive(true);
        t.Frames(3);
        return Positions(p);
    };
    EXPECT_EQ(run(11), run(11));
    EXPECT_NE(run(11), run(12));
}

TEST(ParticleSystem, ParticlesStartInsideTheBoxShell) {
    struct Case {
        Vec2 thickness;
        float inner; // every start is at least this far out on one axis, as a share of half
    };
    // With halves of 1 and 0.5, a shell of 0.25 by 0.125 leaves an inner edge at 0.75 and 0.375, a
    // share of 0.75 on both axes. No thickness puts every start on the edge, and 5 is more than
    // the half, so the whole box is open.
    const Case cases[] = {{{0, 0}, 1.0f}, {{0.25f, 0.125f}, 0.75f}, {{5, 5}, 0.0f}};
    for (const Case& c : cases) {
        TestScene t;
        ParticleSettings s = Burst();
        s.burstCount = {32, 33};
        s.boxThickness = {c.thickness.x, c.thickness.y, 0};
        ParticleSystem& p = Add(t, s);
        p.node().SetActive(true);
        // No frame has run yet, so these are the start positions.
        for (Vec2 q : Positions(p)) {
            float fx = std::fabs(q.x) / 1.0f, fy = std::fabs(q.y) / 0.5f;
            EXPECT_LE(std::max(fx, fy), 1.0f + 1e-5f);
            EXPECT_GE(std::max(fx, fy), c.inner - 1e-5f) << c.thickness.x;
        }
    }
}

TEST(ParticleSystem, PausedGameTimeFreezesEverything) {
    TestScene t;
    ParticleSystem& p = Add(t, Burst());
    p.node().SetActive(true);
    t.Frame();
    auto before = Positions(p);
    t.engine.SetTimeScale(0);
    // 120 frames are 2 s, far beyond the longest life of 0.3 s, so a system that still aged would
    // be empty and hidden by now.
    t.Frames(120);
    EXPECT_EQ(Positions(p), before);
    EXPECT_TRUE(p.node().activeSelf());
}

TEST(ParticleSystem, GravityPullsInWorldSpaceWhateverTheTurn) {
    TestScene t;
    ParticleSettings s = Burst();
    s.startSpeed = {0, 0};
    s.startLifetime = {1, 1};
    s.gravity = {0, -10};
    ParticleSystem& p = Add(t, s);
    // Particle positions are local here, so gravity applied without undoing the quarter turn would
    // show up as sideways movement in world space.
    p.node().rotation = 90;
    p.node().SetActive(true);
    Vec2 start = p.node().WorldMatrix().Apply(p.particle(0).position);
    // Half a second at 10 units per second squared is a fall of about 1.25, well past the 0.5
    // asked for, and the 1 s life keeps particle 0 alive.
    t.Frames(30);
    Vec2 now = p.node().WorldMatrix().Apply(p.particle(0).position);
    EXPECT_NEAR(now.x, start.x, 1e-3f);
    EXPECT_LT(now.y, start.y - 0.5f);
}

TEST(ParticleSystem, RateEmitsOverTheDurationWithinTheStorage) {
    TestScene t;
    ParticleSettings s = Burst();
    s.burstCount = {0, 0};
    s.duration = 0.5f;
    s.rateOverTime = 40;
    s.startLifetime = {2, 2};
    s.maxParticles = 12;
    ParticleSystem& p = Add(t, s);
    p.node().SetActive(true);
    EXPECT_EQ(p.aliveCount(), 0);
    t.Frames(15); // 0.25 s
    // 40 per second for 0.25 s is 10, give or take one at the frame edge.
    EXPECT_NEAR(p.aliveCount(), 10, 1);
    // By 0.75 s the 0.5 s duration would have emitted 20. None has died, as each lives 2 s, so
    // only the storage holds the count at 12.
    t.Frames(30);
    EXPECT_EQ(p.aliveCount(), 12); // the storage is the limit
}

TEST(ParticleSystem, WorldSpaceParticlesStayWhereTheyWereBornWhenTheNodeMoves) {
    for (bool world : {false, true}) {
        TestScene t;
        ParticleSettings s = Burst();
        // Without speed of their own, the particles' bounds can move only through the node.
        s.startSpeed = {0, 0};
        s.startLifetime = {5, 5};
        ParticleSystem& p = Add(t, s);
        p.worldSpace = world;
        p.node().position = {10, 0, 0};
        p.node().SetActive(true);
        Bounds2 before = p.WorldBounds();
        p.node().position = {20, 0, 0};
        t.Frame();
        Bounds2 after = p.WorldBounds();
        if (world) EXPECT_NEAR(after.Center().x, before.Center().x, 1e-4f) << "left behind";
        else EXPECT_NEAR(after.Center().x, before.Center().x + 10, 1e-4f) << "carried along";
    }
}

TEST(ParticleSystem, APaletteColoursEachParticleFromIt) {
    TestScene t;
    ParticleSettings s = Burst();
    s.startColor = Color(1, 1, 1, 0.5f);
    s.palette = {Color(1, 0, 0), Color(0, 0, 1)};
    ParticleSystem& p = Add(t, s);
    p.node().SetActive(true);
    int red = 0, blue = 0;
    for (int i = 0; i < p.aliveCount(); ++i) {
        const Color& c = p.particle(i).color;
        EXPECT_FLOAT_EQ(c.g, 0);
        EXPECT_FLOAT_EQ(c.a, 0.5f) << "times the start colour";
        red += c.r > 0 && c.b == 0;
        blue += c.b > 0 && c.r == 0;
    }
    // Equality means each particle took one palette entry whole: a blend of red and blue would
    // count for neither.
    EXPECT_EQ(red + blue, p.aliveCount());
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 0);
}
