// The shipped mix, measured on the clips as the game plays them (synthesized from the scene's
// recipes, then mastered): effects peak near -3 dBFS, the music sits well up under them and runs
// a minute before it repeats, and the crash has body a phone speaker can play.

#include "ClipAnalysis.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/audio/Mastering.hpp"
#include "game/flow/SceneTables.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace ClipAnalysis;

namespace {
// Loads the default scene file once for the whole suite and applies its "AudioMaster" values to a
// bare AudioMaster, without an engine or a device. The tests share that object and only read its
// settings and ask it for mastered clips, so their order doesn't matter.
class ShippedMix : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        auto data = SceneData::LoadFile(DefaultSceneFile());
        ASSERT_TRUE(data) << data.error();
        master_ = new AudioMaster();
        auto applied = Apply(*data, "AudioMaster", *master_);
        ASSERT_TRUE(applied) << applied.error();
    }
    static void TearDownTestSuite() {
        delete master_;
        master_ = nullptr;
    }
    static inline AudioMaster* master_ = nullptr;
};

float Db(float gain) {
    return Mastering::GainToDb(gain);
}

TEST_F(ShippedMix, EffectsPeakNearMinusThreeDecibels) {
    for (const Sound& sound : master_->sounds) {
        auto clip = master_->MasteredEffect(sound.recipe);
        ASSERT_TRUE(clip) << clip.error();
        std::span<const float> s(clip->samples);
        // The clip is scaled by the master volume before the conversion, so the figure is the
        // level as played: a volume of 0.5 would lower it by about 6 dB.
        float peak = Db(Peak(s) * master_->masterVolume);
        std::printf("  %-13s peak %6.1f dBFS  rms %6.1f dBFS\n", SoundEffectName(sound.effect),
                    peak, Db(Rms(s) * master_->masterVolume));
        EXPECT_NEAR(peak, -3.0f, 1.0f) << SoundEffectName(sound.effect);
        EXPECT_LT(std::fabs(s.back()), 0.02f) << "ends quiet: no click";
    }
}

TEST_F(ShippedMix, MusicIsLoudUnderItsCeilingAndRunsAMinuteWithVariation) {
    auto clip = master_->MasteredMusic();
    ASSERT_TRUE(clip) << clip.error();
    std::span<const float> s(clip->samples);
    // Music has its own volume, separate from the one used for the effects.
    float rms = Db(Rms(s) * master_->musicVolume), peak = Db(Peak(s) * master_->musicVolume);
    std::printf("  music: %.1f s, rms %.1f dBFS, peak %.1f dBFS\n", clip->Seconds(), rms, peak);
    EXPECT_TRUE(clip->loops);
    EXPECT_GE(clip->Seconds(), 60.0f);
    EXPECT_NEAR(rms, -18.5f, 1.5f);
    EXPECT_LE(peak, -0.9f);
    // Each pass of the pattern differs from the first one.
    const size_t passes = master_->arrangement.passes.size();
    ASSERT_GE(passes, 4u);
    // The clip is taken as equal passes laid end to end; the division drops at most a few samples
    // at the end.
    const size_t length = s.size() / passes;
    std::span<const float> first = s.subspan(0, length);
    for (size_t p = 1; p < passes; ++p) {
        std::span<const float> pass = s.subspan(p * length, length);
        double diff = 0, energy = 0;
        for (size_t i = 0; i < length; ++i) {
            diff += double(pass[i] - first[i]) * (pass[i] - first[i]);
            energy += double(first[i]) * first[i];
        }
        // The ratio is 0 for an exact repeat, and a pass at half the level would give 0.25. A
        // silent pass would give 1 and so get through, which is why the level is checked as well.
        EXPECT_GT(diff / energy, 0.2) << "pass " << p << " repeats the first";
        EXPECT_GT(Rms(pass), 0.02f) << "pass " << p << " has sound";
    }
}

TEST_F(ShippedMix, TheCrashHasMidRangeBody) {
    for (const Sound& sound : master_->sounds) {
        if (sound.effect != SoundEffect::Crash) continue;
        auto clip = master_->MasteredEffect(sound.recipe);
        ASSERT_TRUE(clip);
        // The two bands leave out 200 to 300 Hz and everything from 4000 Hz up, so the shares need
        // not add up to one.
        double low = BandShare(clip->samples, clip->sampleRate, 0, 200);
        double mid = BandShare(clip->samples, clip->sampleRate, 300, 4000);
        std::printf("  crash: %.0f %% of its energy below 200 Hz, %.0f %% in 300-4000 Hz\n",
                    100 * low, 100 * mid);
        EXPECT_LT(low, 0.6);
        EXPECT_GT(mid, 0.3);
        return;
    }
    // Reached only when the table has no Crash entry, so the test can't pass by measuring nothing.
    FAIL() << "no crash sound";
}
} // namespace
