// Floating texts over whole rounds played by the steering bot: in every frame no two "+N" / "xN"
// texts cover each other, none covers the player's creature as it is drawn, and none grows
// past a quarter of the view's width, stretched as it digitizes in.

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/Player.hpp"
#include "game/effects/DrawnBounds.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/effects/ScoreText.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/SceneTables.hpp"
#include "tools/BotRounds.hpp"
#include "tools/SteeringBot.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Each seed plays one round, and a callback run after each frame measures the texts as they stand
// at that moment. The counters and the widest share live outside the seed loop, so the checks at
// the end judge all four rounds together.
TEST(ScoreTextLayout, NoTextCoversAnotherOrTheCreatureInAnyFrameOfARound) {
    auto shipped = SceneData::LoadFile(DefaultSceneFile());
    ASSERT_TRUE(shipped) << shipped.error();
    int frames = 0, crowded = 0, texts = 0, multipliers = 0, overText = 0, overCreature = 0;
    float widest = 0; // of the view's width
    std::string first;
    std::vector<Bounds2> boxes;
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SteeringBot bot;
        BotRoundOptions options;
        // Points into the loaded data instead of holding it, so that data has to outlive every
        // round.
        options.sceneData = &*shipped;
        options.maxSeconds = 40;
        // Captures the loop's locals by reference, the seed included, which holds because the
        // round is played within the same pass of the loop.
        options.afterFrame = [&](Engine& engine, GameControllers& c) {
            ++frames;
            // The list is reused between frames; boxes left from the last frame would show up as
            // false overlaps.
            boxes.clear();
            const double now = c.effectsMaster->time().time;
            for (const ScoreText* t : c.effectsMaster->scoreTexts)
                if (t->isActive()) {
                    boxes.push_back(t->scoreText->WorldBounds());
                    // A text stays active for many frames, so it is counted only in the frame
                    // whose time equals its birth time; the comparison adds 0 or 1.
                    texts += t->bornAt == now;
                    multipliers += t->multiplier && t->bornAt == now;
                }
            crowded += boxes.size() > 1;
            const Bounds2 look = DrawnBounds(c.player->creature->node());
            // Counts every hit but builds the message only when that counter is still zero. The
            // frame number in it runs on across seeds.
            auto note = [&](int& count, const char* what) {
                if (count++ == 0)
                    first = "seed " + std::to_string(seed) + ", frame " + std::to_string(frames) +
                            ": " + what;
            };
            const Vec2 screen = engine.input().screenSize();
            const CameraComponent* camera = CameraComponent::Main(*engine.scene());
            // Without a main camera the divisor is 1, so the width below stays in world units.
            // With a view 8 wide, a text 2 wide gives 0.25, which still passes.
            const float view =
                camera ? camera->ToCamera().VisibleSize({0, 0, int(screen.x), int(screen.y)}).x : 1;
            for (size_t i = 0; i < boxes.size(); ++i) {
                widest = std::max(widest, boxes[i].Size().x / view);
                if (boxes[i].Overlaps(look)) note(overCreature, "a text over the creature");
                // Starting below i compares each pair once and no box with itself: three boxes
                // give 1-0, 2-0 and 2-1.
                for (size_t j = 0; j < i; ++j)
                    if (boxes[i].Overlaps(boxes[j])) note(overText, "two texts over each other");
            }
        };
        BotRound round = PlayBotRound(seed, bot, options);
        // A round that ended almost at once would have few texts to check and could pass without
        // proving anything.
        EXPECT_GT(round.seconds, 5) << "seed " << seed;
    }
    std::printf("%d frames, %d texts (%d multipliers), %d frames with two or more; frames with "
                "texts over each other %d, over the creature %d; widest %.2f of the view\n",
                frames, texts, multipliers, crowded, overText, overCreature, widest);
    EXPECT_EQ(overText, 0) << first;
    EXPECT_EQ(overCreature, 0) << first;
    EXPECT_LE(widest, 0.25f) << "at the widest moment of its transition";
    // The rounds showed what the check is about: many texts, multipliers, texts side by side.
    EXPECT_GT(texts, 40);
    EXPECT_GT(multipliers, 2);
    EXPECT_GT(crowded, 200) << "frames with two texts or more, of " << frames;
}
} // namespace
