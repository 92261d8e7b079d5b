// The effect pools: floating texts, digitize bursts, explosions and icon bursts.

#include "EffectsScene.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/physics/RigidBody2D.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Shapes.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "game/effects/Digital.hpp"
#include "game/effects/PopupIcon.hpp"
#include "game/effects/ScoreText.hpp"
#include "game/round/RoundCycle.hpp"

#include <gtest/gtest.h>
#include <set>

namespace {
// Gathers the icons in flight from both pools. An icon counts as in use exactly while its node is
// active, the same rule EffectsScene::InUse applies.
std::set<const PopupIcon*> Shown(const EffectsMaster& e) {
    std::set<const PopupIcon*> out;
    for (auto* pool : {&e.bitPopupIcons, &e.starPopupIcons})
        for (const PopupIcon* icon : *pool)
            if (icon->node().activeSelf()) out.insert(icon);
    return out;
}
// In screen pixels within the 540 x 960 field, where y grows downwards; the effects in the world
// use world units instead.
const Bounds2 kButton = Bounds2::FromMinMax({200, 600}, {340, 660});
} // namespace

// The counts must be set in the configure callback, because EffectsScene runs it before Setup
// fills the pools.
TEST(EffectsMaster, SetupFillsEveryPoolAndLeavesItFree) {
    EffectsScene t([](EffectsMaster& e) {
        e.scoreTextCount = 3;
        e.digitizerCount = 4;
        e.digitalExplosionCount = 2;
        e.bitPopupIconCount = 5;
        e.starPopupIconCount = 6;
    });
    EffectsMaster& e = *t.effects;
    EXPECT_EQ(e.scoreTexts.size(), 3u);
    EXPECT_EQ(e.digitizers.size(), 4u);
    EXPECT_EQ(e.digitalExplosions.size(), 2u);
    EXPECT_EQ(e.bitPopupIcons.size(), 5u);
    EXPECT_EQ(e.starPopupIcons.size(), 6u);
    EXPECT_EQ(t.InUse(e.scoreTexts) + t.InUse(e.digitizers) + t.InUse(e.digitalExplosions) +
                  t.InUse(e.bitPopupIcons) + t.InUse(e.starPopupIcons),
              0);
    // World bursts hang from the effects node itself, while icons hang from the interface node so
    // that they are drawn and faded with it.
    EXPECT_EQ(e.digitizers[0]->node().parent(), &e.node());
    EXPECT_EQ(e.bitPopupIcons[0]->node().parent(), e.uiEffectsParent);
    // Asking for a text doesn't claim it: the pool is searched from the front for an inactive one,
    // so with all of them free the answer is the first.
    EXPECT_EQ(e.GetScoreText(), e.scoreTexts[0]);
}

// Follows one text through its whole life: digitize in, show for kShowTime, digitize out, then
// back to the pool by going inactive.
TEST(EffectsMaster, APointTextLivesItsTransitionsAndHalfASecondThenIsFree) {
    EffectsScene t;
    EffectsMaster& e = *t.effects;
    e.RequestScoreText({1.5f, -2}, 3);
    ScoreText* text = e.scoreTexts[0];
    ASSERT_TRUE(text->node().activeSelf());
    EXPECT_EQ(text->scoreText->text, "+3");
    EXPECT_EQ(text->scoreText->style, FontStyle::SmallCaps);
    EXPECT_EQ(text->node().WorldPosition(), Vec2(1.5f, -2 + e.scoreTextOffset)); // above the eater
    EXPECT_EQ(text->digital->digitalState, Digital::DigitalState::Digitizing);
    EXPECT_EQ(t.InUse(e.digitizers), 1); // the burst it appears with
    // The first text is now active, so the search passes over it.
    EXPECT_EQ(e.GetScoreText(), e.scoreTexts[1]);

    // One transition to appear and one to vanish, with the full show time between them.
    const float life = 2 * t.TransitionTime() + ScoreText::kShowTime;
    int frames = 0;
    // The cap of 600 frames ends the loop if the text never frees itself; the upper bound on its
    // life below then fails instead of the test hanging.
    while (text->node().activeSelf() && frames < 600) {
        t.Frame();
        ++frames;
    }
    // Every phase loops until its time has passed: up to a frame more each.
    EXPECT_GE(frames * t.step, life - 1e-4f);
    EXPECT_LE(frames * t.step, life + 5 * t.step);
    EXPECT_EQ(text->digital->digitalState, Digital::DigitalState::Deconstructed);
    EXPECT_EQ(e.GetScoreText(), e.scoreTexts[0]);
}

TEST(EffectsMaster, AMultiplierTextIsAnItalicX) {
    EffectsScene t;
    t.effects->RequestMultiplierText({0, 0}, 4);
    const TextRenderer& text = *t.effects->scoreTexts[0]->scoreText;
    EXPECT_EQ(text.text, "x4");
    EXPECT_EQ(text.style, FontStyle::SmallCaps | FontStyle::Italic);
}

// The size runs linearly from the low end of the range to the high end as the value goes from 0 to
// the cap, and is clamped at both ends. With cap 10, 5 points give 0.4 + 0.4 * 5/10 = 0.6 and a
// multiplier of 4 gives 1 + 1 * 4/10 = 1.4; 25 points stay at 0.8 and -3 at 0.4.
TEST(EffectsMaster, TextSizeFollowsTheValueUpToTheCap) {
    struct Case {
        int32_t value;
        bool multiplier;
        float size;
    };
    // Cap 10; points 0.4..0.8, multipliers 1..2.
    const Case cases[] = {{0, false, 0.4f},  {5, false, 0.6f},  {10, false, 0.8f},
                          {25, false, 0.8f}, {-3, false, 0.4f}, {0, true, 1.0f},
                          {4, true, 1.4f},   {10, true, 2.0f},  {11, true, 2.0f}};
    for (const Case& c : cases) {
        // A new scene for each case, so that the request lands in scoreTexts[0] and can't merge
        // with the text of the case before.
        EffectsScene t([](EffectsMaster& e) {
            e.scoreMultiplierCap = 10;
            e.scoreTextSizeRange = {0.4f, 0.8f};
            e.scoreMultiplierSizeRange = {1, 2};
        });
        if (c.multiplier)
            t.effects->RequestMultiplierText({}, c.value);
        else
            t.effects->RequestScoreText({}, c.value);
        EXPECT_NEAR(t.effects->scoreTexts[0]->scoreText->size, c.size, 1e-5f)
            << c.value << (c.multiplier ? " x" : " +");
    }
}

TEST(EffectsMaster, WithEveryTextInUseTheRequestIsLoggedAndShowsNothing) {
    EffectsScene t([](EffectsMaster& e) {
        e.scoreTextCount = 2;
        e.scoreTextMergeTime = 0; // each request wants a text of its own
    });
    // These two use up the pool of two. Were they merged they would read "+3" in one text and
    // leave the other free for the multiplier.
    t.effects->RequestScoreText({}, 1);
    t.effects->RequestScoreText({}, 2);
    LogCapture log;
    t.effects->RequestMultiplierText({}, 3);
    EXPECT_TRUE(log.Contains("NO SCORE TEXT AVAILABLE"));
    // The refused request must not take over a text that is still showing.
    EXPECT_EQ(t.effects->scoreTexts[0]->scoreText->text, "+1");
    EXPECT_EQ(t.effects->scoreTexts[1]->scoreText->text, "+2");
}

TEST(EffectsMaster, ADigitizeBurstIsAsTallAsAskedPlusAMargin) {
    EffectsScene t([](EffectsMaster& e) {
        e.digitizerCount = 2;
        e.digitizerLook.shapeSize = {0.3f, 1, 0.2f};
    });
    EffectsMaster& e = *t.effects;
    // The height asked for gains 0.6 in all: 0.8 becomes 1.4 here, and the 0 asked for further
    // down becomes 0.6. Width and depth stay as digitizerLook has them.
    e.RequestDigitize({2, 3}, 30, 0.8f);
    ParticleSystem& first = *e.digitizers[0];
    EXPECT_TRUE(first.node().activeSelf());
    EXPECT_TRUE(first.isPlaying());
    EXPECT_GT(first.aliveCount(), 0);
    EXPECT_FLOAT_EQ(first.settings.shapeSize.y, 1.4f);
    EXPECT_FLOAT_EQ(first.settings.shapeSize.x, 0.3f);
    EXPECT_FLOAT_EQ(first.settings.shapeSize.z, 0.2f);
    EXPECT_EQ(first.node().WorldPosition(), Vec2(2, 3));
    EXPECT_FLOAT_EQ(first.node().rotation, 30);

    // With every burst in use a request does nothing, quietly.
    e.RequestDigitize({}, 0, 0);
    LogCapture log;
    // A height of 2 would give 2.6, so the 0.6 still found in the second burst shows that it
    // wasn't restarted. Unlike a missing score text, a missing burst isn't logged.
    e.RequestDigitize({5, 5}, 0, 2);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FLOAT_EQ(e.digitizers[1]->settings.shapeSize.y, 0.6f);
    // Each burst frees itself when its squares are gone.
    t.Frames(60);
    EXPECT_EQ(t.InUse(e.digitizers), 0);
}

// The explosion's box takes the size of the body's mesh times the node's scale: 0.5 x 0.2 scaled
// by (1, 2) gives 0.5 x 0.4.
TEST(EffectsMaster, AnExplosionIsAsThickAsTheBody) {
    EffectsScene t([](EffectsMaster& e) { e.digitalExplosionCount = 1; });
    auto mesh = std::make_shared<Mesh>();
    Shapes::FillRect(*mesh, Bounds2::FromMinMax({-0.25f, -0.1f}, {0.25f, 0.1f}), Color::White(),
                     false);
    Node& body = t.scene->CreateNode("Body");
    body.scale = {1, 2, 1};
    auto& sprite = body.AddComponent<SpriteRenderer>(mesh);
    t.effects->RequestDigitalExplosion({1, 1}, 45, &sprite);
    ParticleSystem& boom = *t.effects->digitalExplosions[0];
    EXPECT_TRUE(boom.node().activeSelf());
    EXPECT_NEAR(boom.settings.boxThickness.x, 0.5f, 1e-5f);
    EXPECT_NEAR(boom.settings.boxThickness.y, 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(boom.node().rotation, 45);
    t.effects->RequestDigitalExplosion({}, 0, &sprite); // none free: skipped
    // The only explosion keeps the place of the first request, not the origin the second one asked
    // for.
    EXPECT_EQ(boom.node().WorldPosition(), Vec2(1, 1));
}

// A count of zero or less still throws the first icon of the pool, but doesn't go looking for
// another when that one is busy. Either way exactly one is in use: the icon the burst threw, or
// the one spawned by hand beforehand.
TEST(EffectsMaster, ABurstOfNoIconsStillThrowsTheFirstIfItIsFree) {
    for (int32_t count : {0, -3})
        for (bool firstBusy : {false, true}) {
            EffectsScene t([count](EffectsMaster& e) { e.popupIconQuestAmount = count; });
            EffectsMaster& e = *t.effects;
            if (firstBusy) e.bitPopupIcons[0]->Spawn({10, 10}, {}, 0);
            e.PopupIconBurst(PopupIconType::Quest, kButton);
            EXPECT_EQ(t.InUse(e.bitPopupIcons), 1) << count << firstBusy;
            EXPECT_TRUE(e.bitPopupIcons[0]->node().activeSelf());
        }
}

TEST(EffectsMaster, BurstsThrowTheirCountOrAsManyAsAreFree) {
    EffectsScene t([](EffectsMaster& e) {
        e.starPopupIconCount = 25;
        e.popupIconRoundScoreAmount = 10;
        e.popupIconBestScoreAmount = 18;
        e.popupIconRewardAmount = 4;
        e.rewardHomeTime = 0; // thrown like the others, not gathered into the counter
    });
    EffectsMaster& e = *t.effects;
    e.PopupIconBurst(PopupIconType::RoundScore, kButton);
    EXPECT_EQ(t.InUse(e.starPopupIcons), 10);
    EXPECT_EQ(t.InUse(e.bitPopupIcons), 0);
    // Only 15 of the 25 stars are left for the 18 asked for, so the burst throws those and drops
    // the rest.
    e.PopupIconBurst(PopupIconType::BestScore, kButton);
    EXPECT_EQ(t.InUse(e.starPopupIcons), 25);
    // Rewards draw on the bit pool, so the exhausted star pool doesn't hold them back.
    e.PopupIconBurst(PopupIconType::Reward, kButton);
    EXPECT_EQ(t.InUse(e.bitPopupIcons), 4);
    // Thrown from inside the rectangle.
    for (const PopupIcon* icon : Shown(e)) {
        Vec2 p = icon->node().WorldPosition();
        EXPECT_TRUE(kButton.Contains(p)) << p.x << ", " << p.y;
    }
}

TEST(EffectsMaster, APurchaseMixesBothKindsAnewEachTime) {
    auto purchase = [](uint64_t seed, int bursts) {
        // Seeded before the scene is built, so that whatever random numbers setup may draw repeat
        // as well.
        Random::Seed(seed);
        EffectsScene t([](EffectsMaster& e) {
            e.bitPopupIconCount = 12;
            e.starPopupIconCount = 12;
            e.popupIconPurchaseAmount = 8;
        });
        std::vector<std::vector<int>> picks; // pool positions; bits 0..11, stars 12..23
        for (int b = 0; b < bursts; ++b) {
            t.effects->PopupIconBurst(PopupIconType::Purchase, kButton);
            std::vector<int> shown;
            for (int i = 0; i < 24; ++i) {
                const PopupIcon* icon =
                    i < 12 ? t.effects->bitPopupIcons[i] : t.effects->starPopupIcons[i - 12];
                if (icon->node().activeSelf()) shown.push_back(i);
            }
            picks.push_back(shown);
            // Frees the icons between bursts; otherwise the next list would still hold the
            // previous burst's icons and the two picks couldn't be compared.
            t.effects->Cleanup();
        }
        return picks;
    };
    auto a = purchase(7, 2), again = purchase(7, 2);
    EXPECT_EQ(a, again); // a seeded run repeats
    ASSERT_EQ(a[0].size(), 8u);
    // Both bursts come from one seeded run, so this result is the same on every run and can't fail
    // by chance.
    EXPECT_NE(a[0], a[1]); // the next purchase is shuffled anew
    bool mixed = std::any_of(a[0].begin(), a[0].end(), [](int i) { return i < 12; }) &&
                 std::any_of(a[0].begin(), a[0].end(), [](int i) { return i >= 12; });
    EXPECT_TRUE(mixed);
}

// Icons belong to no round object that would take them along, so the effects master has to hide
// them itself when the round raises Reset.
TEST(EffectsMaster, ResetHidesIconsStillInFlight) {
    EffectsScene t;
    t.effects->PopupIconBurst(PopupIconType::BestScore, kButton);
    t.effects->PopupIconBurst(PopupIconType::Quest, kButton);
    t.Frames(10);
    // Some icons must still be flying here, or the empty set after the reset would prove nothing.
    ASSERT_GT(Shown(*t.effects).size(), 0u);
    RoundCycle(*t.round).Raise(RoundEvent::Reset);
    EXPECT_TRUE(Shown(*t.effects).empty());
}

TEST(PopupIcon, AThrownIconFliesUpSpinsAndFalls) {
    EffectsScene t;
    PopupIcon& icon = *t.effects->starPopupIcons[0];
    icon.Spawn({270, 700}, {0, -1200}, 9000);
    t.Frame();
    EXPECT_LT(icon.rb->velocity().y, 0); // up the screen
    // One frame of gravity at 2600 pixels per second squared: with a step of 1/60 s the speed goes
    // from -1200 to about -1157.
    EXPECT_NEAR(icon.rb->velocity().y, -1200 + 2600 * t.step, 5);
    EXPECT_NE(icon.rb->angularVelocity(), 0);
    const float afterOne = icon.node().WorldPosition().y;
    EXPECT_LT(afterOne, 700);
    // The climb ends after about 1200 / 2600 = 0.46 s, so a further second is well into the fall.
    t.Frames(60);
    EXPECT_GT(icon.rb->velocity().y, 0); // falling by now
    // A new throw starts from rest.
    icon.Spawn({100, 100}, {}, 0);
    EXPECT_EQ(icon.rb->velocity(), Vec2());
    EXPECT_EQ(icon.rb->angularVelocity(), 0);
}

TEST(PopupIcon, IconsFadeWithTheEffectsLayer) {
    EffectsScene t;
    PopupIcon& icon = *t.effects->bitPopupIcons[0];
    icon.Spawn({100, 100}, {}, 0);
    // Changed after the spawn: the icon has to pick up the layer's alpha while in flight, not just
    // when thrown.
    t.layer->alpha = 0.25f;
    t.Frame();
    EXPECT_FLOAT_EQ(icon.look->color.a, 0.25f);
}

// Points join the text already rising if they come within scoreTextMergeTime; the sum replaces its
// label and no second text is taken.
TEST(EffectsMaster, PointsCloseTogetherAddUpInOneRisingText) {
    EffectsScene t;
    EffectsMaster& e = *t.effects;
    e.scoreTextRise = 1.0f;
    e.scoreTextOffset = 0.3f;
    e.scoreTextMergeTime = 0.3f;
    e.RequestScoreText({0, 0}, 2);
    ScoreText* text = e.scoreTexts[0];
    EXPECT_NEAR(text->node().WorldPosition().y, 0.3f, 1e-5f) << "above the eater";
    for (int i = 0; i < 6; ++i) t.Frame(); // 0.1 s
    e.RequestScoreText({0, 0}, 3);
    EXPECT_EQ(text->scoreText->text, "+5") << "merged";
    EXPECT_FALSE(e.scoreTexts[1]->node().activeSelf());
    EXPECT_GT(text->node().WorldPosition().y, 0.35f) << "floating up";
    e.RequestMultiplierText({0, 0}, 4);
    EXPECT_TRUE(e.scoreTexts[1]->node().activeSelf()) << "a multiplier keeps its own text";
    for (int i = 0; i < 30; ++i) t.Frame(); // past the merge time
    // The first text is still showing about 0.6 s in, so it is the 0.3 s merge window that keeps
    // these points out of it, and they take the third text because the multiplier holds the
    // second.
    e.RequestScoreText({0, 0}, 1);
    EXPECT_EQ(text->scoreText->text, "+5");
    EXPECT_TRUE(e.scoreTexts[2]->node().activeSelf()) << "late points get a text of their own";
}

// A hit stop sets the time scale to hitStopScale and puts it back to 1 after hitStopTime, but only
// if nobody else has changed the scale in between.
TEST(EffectsMaster, AHitStopHoldsGameTimeBrieflyUnlessAPauseTakesOver) {
    for (bool pausedMeanwhile : {false, true}) {
        EffectsScene t;
        EffectsMaster& e = *t.effects;
        e.hitStopTime = 0.1f;
        e.HitStop();
        EXPECT_FLOAT_EQ(t.engine.timeScale(), e.hitStopScale);
        if (pausedMeanwhile) t.engine.SetTimeScale(0);
        // Eight frames are about 0.13 s. The wait counts real time, since game time is itself
        // slowed by the stop.
        for (int i = 0; i < 8; ++i) t.Frame(); // over 0.1 s of real time
        EXPECT_FLOAT_EQ(t.engine.timeScale(), pausedMeanwhile ? 0.0f : 1.0f);
    }
    // The pause comes first this time: starting a hit stop must not set a stopped game moving at
    // hitStopScale.
    EffectsScene t;
    t.engine.SetTimeScale(0);
    t.effects->hitStopTime = 0.1f;
    t.effects->HitStop();
    EXPECT_FLOAT_EQ(t.engine.timeScale(), 0.0f) << "a paused game is left paused";
}

// With a home time set, reward icons start spread around the counter and are drawn to its centre,
// going inactive on arrival instead of falling off the field.
TEST(EffectsMaster, RewardBitsFlyIntoTheCounterAndVanishThere) {
    EffectsScene t;
    EffectsMaster& e = *t.effects;
    e.rewardHomeTime = 0.4f;
    const Bounds2 counter = Bounds2::FromMinMax({500, 100}, {600, 140});
    e.PopupIconBurst(PopupIconType::Reward, counter);
    // The thrown icons are noted now because they go inactive as they arrive, after which the pool
    // no longer tells which ones took part.
    std::vector<PopupIcon*> thrown;
    for (PopupIcon* icon : e.bitPopupIcons)
        if (icon->node().activeSelf()) thrown.push_back(icon);
    ASSERT_FALSE(thrown.empty());
    // The largest distance in pixels from the counter's centre among icons still flying, or 0 when
    // none is left.
    auto farthest = [&] {
        float d = 0;
        for (PopupIcon* icon : thrown)
            if (icon->node().activeSelf())
                d = std::max(d, (icon->node().WorldPosition() - counter.Center()).Length());
        return d;
    };
    float start = farthest();
    EXPECT_GT(start, 100) << "they gather from round about";
    for (int i = 0; i < 12; ++i) t.Frame(); // 0.2 s
    EXPECT_LT(farthest(), start * 0.75f) << "closing in";
    // That makes 32 frames, about 0.53 s, which is past the home time of 0.4 s.
    for (int i = 0; i < 20; ++i) t.Frame();
    for (PopupIcon* icon : thrown)
        EXPECT_FALSE(icon->node().activeSelf()) << "taken in by the counter";
}
