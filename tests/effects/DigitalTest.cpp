// The digitize transitions: their scale curves, their four events and their bursts.

#include "game/effects/Digital.hpp"
#include "EffectsScene.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
using State = Digital::DigitalState;

// One test object: its Digital, and the names of the events it raised, in order, once Listen has
// been called. The Digital belongs to its node, so the pointer is good only while the scene lives.
struct Subject {
    Digital* digital = nullptr;
    std::vector<std::string> events;
};

// An object with a Digital whose events are written down; add its looks in `look`.
Subject MakeSubject(EffectsScene& t, const std::function<void(Node&)>& look = {}) {
    // The looks go on before the Digital is added, so it never sees a half-built object. An empty
    // `look` leaves a bare node.
    Subject s;
    Node& n = t.scene->CreateNode("Creature");
    if (look) look(n);
    s.digital = &n.AddComponent<Digital>();
    return s;
}

// The handlers keep the address of s.events, so call this on the test's own Subject, after
// MakeSubject has returned it. A copy made later would not receive the events.
void Listen(Subject& s) {
    auto* events = &s.events;
    s.digital->digitizing += [events] { events->push_back("digitizing"); };
    s.digital->digitized += [events] { events->push_back("digitized"); };
    s.digital->deconstructing += [events] { events->push_back("deconstructing"); };
    s.digital->deconstructed += [events] { events->push_back("deconstructed"); };
}

// Last means furthest along in the pool, not newest in time, so the answer is sure only while a
// single burst is active. Null when none is.
ParticleSystem* LastBurst(const EffectsMaster& e) {
    ParticleSystem* last = nullptr;
    for (ParticleSystem* p : e.digitizers)
        if (p->node().activeSelf()) last = p;
    return last;
}
} // namespace

TEST(Digital, AppearingStretchesWideAndEndsAtExactlyOne) {
    for (float stretch : {0.55f, 0.0f}) {
        EffectsScene t;
        t.digitalMaster->digitizeStretchValue = stretch;
        // Width and height start at different values, so a mix-up of the axes would show.
        t.digitalMaster->digitizeStartValue = {0.1f, 0.5f, 1};
        Subject s = MakeSubject(t);
        Listen(s);
        Node& n = s.digital->node();
        // The event, the state, the start scale and the burst are all checked before any frame has
        // run: the call itself must do them.
        s.digital->StartDigitizing();
        EXPECT_EQ(s.events, std::vector<std::string>{"digitizing"});
        EXPECT_EQ(s.digital->digitalState, State::Digitizing);
        EXPECT_EQ(n.scale, Vec3(0.1f, 0.5f, 1));
        EXPECT_EQ(t.InUse(t.effects->digitizers), 1);
        // The width is sampled after each frame, so one frame must show the full stretch: 1.55 for
        // a stretch of 0.55, and 1 without any.
        float widest = 0;
        while (s.digital->digitalState == State::Digitizing) {
            t.Frame();
            widest = std::max(widest, n.scale.x);
        }
        EXPECT_NEAR(widest, 1 + stretch, 1e-5f);
        EXPECT_EQ(n.scale, Vec3(1, 1, 1)); // exactly
        EXPECT_EQ(s.events, (std::vector<std::string>{"digitizing", "digitized"}));
    }
}

TEST(Digital, VanishingWaitsWidensAndCollapsesOnlySideways) {
    EffectsScene t;
    Subject s = MakeSubject(t);
    Listen(s);
    Node& n = s.digital->node();
    // Three different scales, none of them 1, show that vanishing starts from the object's own
    // scale.
    n.scale = {1.2f, 1.3f, 0.9f};
    s.digital->StartDeconstructing(0.25f);
    // The wait of 0.25 s is 15 frames of 1/60 s: nothing may be reported after 14, and the event
    // comes with the next one.
    t.Frames(14);
    EXPECT_TRUE(s.events.empty());
    t.Frames(1);
    EXPECT_EQ(s.events, std::vector<std::string>{"deconstructing"});
    float widest = 0;
    while (s.digital->digitalState == State::Deconstructing) {
        widest = std::max(widest, n.scale.x);
        EXPECT_EQ(n.scale.y, 1.3f);
        EXPECT_EQ(n.scale.z, 0.9f);
        t.Frame();
    }
    // The stretch is added to the width the object had; it does not multiply it.
    EXPECT_NEAR(widest, 1.2f + t.digitalMaster->digitizeStretchValue, 1e-5f);
    EXPECT_EQ(n.scale, Vec3(0, 1.3f, 0.9f));
    EXPECT_EQ(s.events, (std::vector<std::string>{"deconstructing", "deconstructed"}));
    EXPECT_EQ(t.InUse(t.effects->digitizers), 1); // the burst it leaves with
}

TEST(Digital, WithoutStretchTheWideningLeavesTheScale) {
    EffectsScene t;
    t.digitalMaster->digitizeStretchValue = 0;
    Subject s = MakeSubject(t);
    Node& n = s.digital->node();
    n.scale = {0.8f, 1, 1};
    s.digital->StartDeconstructing(0);
    // Rounded up to whole frames: a time of 2.5 steps gives 3, and the loop then looks at the
    // scale after 0 and 1 frames. Stopping short keeps the start of the collapse out of the check.
    const int squashFrames = int(std::ceil(t.digitalMaster->digitizeSquashTime / t.step));
    for (int i = 0; i < squashFrames - 1; ++i) {
        EXPECT_FLOAT_EQ(n.scale.x, 0.8f);
        t.Frame();
    }
    while (s.digital->digitalState == State::Deconstructing)
        t.Frame();
    EXPECT_EQ(n.scale.x, 0);
}

TEST(Digital, PausedGameTimeHoldsTheTransition) {
    EffectsScene t;
    Subject s = MakeSubject(t);
    s.digital->StartDigitizing();
    // Two frames bring the transition under way, so the pause catches it between its ends.
    t.Frames(2);
    Vec3 held = s.digital->node().scale;
    t.engine.SetTimeScale(0);
    t.Frames(30);
    EXPECT_EQ(s.digital->node().scale, held);
    EXPECT_EQ(s.digital->digitalState, State::Digitizing);
    t.engine.SetTimeScale(1);
    t.Frames(30);
    EXPECT_EQ(s.digital->digitalState, State::Digitized);
}

TEST(Digital, TheBurstIsAsTallAsTheSpriteElseTheTextElseNothing) {
    struct Case {
        const char* name;
        std::function<void(Node&)> look;
        float height;
    };
    // The sprite sits on a child while the text sits on the node itself, so the height has to be
    // looked for below the node too. The rectangle is 0.7 high, from -0.35 to 0.35.
    auto sprite = [](Node& n) {
        auto mesh = std::make_shared<Mesh>();
        Shapes::FillRect(*mesh, Bounds2::FromMinMax({-0.2f, -0.35f}, {0.2f, 0.35f}), Color::White(),
                         false);
        n.CreateChild("Body").AddComponent<SpriteRenderer>(mesh);
    };
    auto text = [](Node& n) { n.AddComponent<TextRenderer>("+1", 0.45f); };
    const Case cases[] = {{"sprite", sprite, 0.7f},
                          {"text", text, 0.45f},
                          {"sprite and text",
                           [&](Node& n) {
                               text(n);
                               sprite(n);
                           },
                           0.7f},
                          {"neither", {}, 0.0f}};
    for (const Case& c : cases) {
        EffectsScene t;
        Subject s = MakeSubject(t, c.look);
        EXPECT_NEAR(s.digital->DigitizeHeight(), c.height, 1e-5f) << c.name;
        s.digital->node().position = {3, 4, 0};
        s.digital->node().rotation = 180; // turned over: the same world height
        s.digital->DigitizeEffect();
        ParticleSystem* burst = LastBurst(*t.effects);
        ASSERT_NE(burst, nullptr) << c.name;
        // A margin of 0.6 is added to the height: 0.7 gives 1.3, and an object with neither look
        // still gets a burst of 0.6.
        EXPECT_NEAR(burst->settings.shapeSize.y, c.height + 0.6f, 1e-5f) << c.name;
        EXPECT_EQ(burst->node().WorldPosition(), Vec2(3, 4));
        EXPECT_FLOAT_EQ(burst->node().rotation, 180);
    }
}

TEST(Digital, StartingAgainReplacesTheRunningTransition) {
    EffectsScene t;
    Subject s = MakeSubject(t);
    s.digital->StartDigitizing();
    t.Frames(2);
    // Listening starts after the first appearing has raised its event, so the list holds what the
    // second one reports, plus anything the first should no longer say.
    Listen(s);
    s.digital->StartDigitizing(); // a second appearing before the first ended
    while (s.digital->digitalState == State::Digitizing) t.Frame();
    // Time for a leftover first transition to report a second "digitized", if it were still
    // running.
    t.Frames(30);
    EXPECT_EQ(s.events, (std::vector<std::string>{"digitizing", "digitized"}))
        << "only the newer transition reports";
    s.events.clear();
    s.digital->StartDeconstructing(0.2f);
    s.digital->StartDigitizing(); // a vanishing cut short by a new appearing
    // A full second, well past the 0.2 s wait, so a vanishing that was not cancelled would have
    // raised its events and spoiled the scale.
    t.Frames(60);
    EXPECT_EQ(s.events, (std::vector<std::string>{"digitizing", "digitized"}));
    EXPECT_EQ(s.digital->node().scale, Vec3(1, 1, 1));
}
