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
#include <complex>
#include <cstdio>
#include <vector>

using namespace ClipAnalysis;

namespace {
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

// Energy share of each band of the clip's spectrum: below lowHz, and from midLow to midHigh.
struct Bands {
    double low = 0, mid = 0;
};
Bands EnergyBands(std::span<const float> s, int sampleRate, float lowHz, float midLow,
                  float midHigh) {
    size_t n = 1;
    while (n < s.size()) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < s.size(); ++i) a[i] = s[i];
    for (size_t i = 1, j = 0; i < n; ++i) { // bit reversal
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    double total = 0, low = 0, mid = 0;
    for (size_t k = 1; k < n / 2; ++k) {
        double e = std::norm(a[k]);
        double hz = double(k) * sampleRate / double(n);
        total += e;
        if (hz < lowHz) low += e;
        if (hz >= midLow && hz <= midHigh) mid += e;
    }
    return total > 0 ? Bands{low / total, mid / total} : Bands{};
}

TEST_F(ShippedMix, EffectsPeakNearMinusThreeDecibels) {
    for (const Sound& sound : master_->sounds) {
        auto clip = master_->MasteredEffect(sound.recipe);
        ASSERT_TRUE(clip) << clip.error();
        std::span<const float> s(clip->samples);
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
    float rms = Db(Rms(s) * master_->musicVolume), peak = Db(Peak(s) * master_->musicVolume);
    std::printf("  music: %.1f s, rms %.1f dBFS, peak %.1f dBFS\n", clip->Seconds(), rms, peak);
    EXPECT_TRUE(clip->loops);
    EXPECT_GE(clip->Seconds(), 60.0f);
    EXPECT_NEAR(rms, -18.5f, 1.5f);
    EXPECT_LE(peak, -0.9f);
    // Each pass of the pattern differs from the first one.
    const size_t passes = master_->arrangement.passes.size();
    ASSERT_GE(passes, 4u);
    const size_t length = s.size() / passes;
    std::span<const float> first = s.subspan(0, length);
    for (size_t p = 1; p < passes; ++p) {
        std::span<const float> pass = s.subspan(p * length, length);
        double diff = 0, energy = 0;
        for (size_t i = 0; i < length; ++i) {
            diff += double(pass[i] - first[i]) * (pass[i] - first[i]);
            energy += double(first[i]) * first[i];
        }
        EXPECT_GT(diff / energy, 0.2) << "pass " << p << " repeats the first";
        EXPECT_GT(Rms(pass), 0.02f) << "pass " << p << " has sound";
    }
}

TEST_F(ShippedMix, TheCrashHasMidRangeBody) {
    for (const Sound& sound : master_->sounds) {
        if (sound.effect != SoundEffect::Crash) continue;
        auto clip = master_->MasteredEffect(sound.recipe);
        ASSERT_TRUE(clip);
        Bands bands = EnergyBands(clip->samples, clip->sampleRate, 200, 300, 4000);
        std::printf("  crash: %.0f %% of its energy below 200 Hz, %.0f %% in 300-4000 Hz\n",
                    100 * bands.low, 100 * bands.mid);
        EXPECT_LT(bands.low, 0.6);
        EXPECT_GT(bands.mid, 0.3);
        return;
    }
    FAIL() << "no crash sound";
}
} // namespace
