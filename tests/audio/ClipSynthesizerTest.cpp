// Clips made in the background arrive in the order asked for, on the polling thread, with the
// same samples as made at once; without the background everything is handed over inside Add.

#include "engine/audio/ClipSynthesizer.hpp"
#include "engine/audio/Synth.hpp"
#include "game/audio/SoundRecipes.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {
TEST(ClipSynthesizer, BackgroundClipsArriveInOrderOnThePollingThread) {
    const std::vector<SoundRecipe> effects = DefaultSoundRecipes();
    ASSERT_GE(effects.size(), 3u);
    for (bool background : {false, true}) {
        SCOPED_TRACE(background);
        ClipSynthesizer synth(background);
        EXPECT_EQ(synth.background(), background);
        std::vector<size_t> order;
        std::vector<size_t> samples;
        const auto caller = std::this_thread::get_id();
        auto add = [&](size_t i, auto recipe) {
            synth.Add(recipe, [&, i](Result<PcmClip> clip) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                ASSERT_TRUE(clip.ok());
                order.push_back(i);
                samples.push_back(clip->samples.size());
            });
        };
        add(0, DefaultMusicRecipe()); // the slow one first: the rest wait behind it
        for (size_t i = 1; i < 3; ++i) add(i, effects[i].recipe);
        if (!background) { EXPECT_EQ(order.size(), 3u); } // at once
        synth.Finish();
        EXPECT_TRUE(synth.idle());
        EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2}));
        ASSERT_EQ(samples.size(), 3u);
        EXPECT_EQ(samples[1], Synth::Synthesize(effects[1].recipe)->samples.size());
    }
}

TEST(ClipSynthesizer, DroppedWithWorkLeftHandsNothingOver) {
    int handed = 0;
    {
        ClipSynthesizer synth(true);
        for (int i = 0; i < 3; ++i)
            synth.Add(DefaultMusicRecipe(), [&](Result<PcmClip>) { ++handed; });
    } // joins the worker without calling back
    EXPECT_EQ(handed, 0);
}
} // namespace

// Without threads the clips are made a slice at a time in Poll: nothing inside Add, at most one
// slice a Poll with no budget, the same samples in the end.
TEST(ClipSynthesizer, SlicesAreMadeInPollOnTheCallersThread) {
    const std::vector<SoundRecipe> effects = DefaultSoundRecipes();
    ClipSynthesizer synth(ClipSynthesizer::Mode::Slices);
    synth.sliceBudget = {};
    std::vector<PcmClip> made;
    synth.Add(effects[0].recipe, [&](Result<PcmClip> clip) { made.push_back(*clip); });
    int parts = 0;
    synth.AddSliced(
        [&parts]() -> std::optional<Result<PcmClip>> {
            if (++parts < 3) return std::nullopt;
            return Result<PcmClip>(PcmClip{{0.5f}, 8000});
        },
        [&](Result<PcmClip> clip) { made.push_back(*clip); });
    EXPECT_TRUE(made.empty()) << "nothing inside Add";
    EXPECT_FALSE(synth.idle());
    synth.Poll();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].samples, Synth::Synthesize(effects[0].recipe)->samples);
    EXPECT_EQ(parts, 0) << "one slice a Poll";
    synth.Poll();
    synth.Poll();
    EXPECT_EQ(made.size(), 1u);
    synth.Poll();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(parts, 3);
    EXPECT_TRUE(synth.idle());
}
