#include "game/audio/SoundRecipes.hpp"
#include "ClipAnalysis.hpp"
#include "engine/audio/Synth.hpp"
#include "engine/audio/WavFile.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/SceneTables.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

using namespace ClipAnalysis;

namespace {

// Every default clip, by name; "Music" for the track. Synthesized once for all tests.
const std::map<std::string, PcmClip>& Clips() {
    static const std::map<std::string, PcmClip> clips = [] {
        std::map<std::string, PcmClip> out;
        for (const SoundRecipe& r : DefaultSoundRecipes()) {
            auto clip = Synth::Synthesize(r.recipe);
            EXPECT_TRUE(clip.ok()) << r.effect << ": " << clip.error();
            if (clip) out[r.effect] = std::move(clip.value());
        }
        auto music = Synth::Synthesize(DefaultMusicRecipe());
        EXPECT_TRUE(music.ok()) << music.error();
        if (music) out["Music"] = std::move(music.value());
        // Set BITCAVE_WAV_DIR to listen to them.
        if (const char* dir = std::getenv("BITCAVE_WAV_DIR"))
            for (auto& [name, clip] : out)
                if (auto r = WriteWav(std::string(dir) + "/" + name + ".wav", clip); !r)
                    ADD_FAILURE() << r.error();
        return out;
    }();
    return clips;
}

std::span<const float> Samples(const std::string& name) {
    return Clips().at(name).samples;
}

float Ms(float ms) {
    return ms * 0.001f * Synth::kSampleRate;
}

} // namespace

TEST(SoundRecipes, EachEffectPlaysTheRecipeNamedForIt) {
    // An effect is played from the recipe at its place, and the scene file names it: the two
    // must be the same sound.
    auto recipes = DefaultSoundRecipes();
    ASSERT_EQ(recipes.size(), size_t(kSoundEffectCount));
    std::set<std::string> names;
    for (int i = 0; i < kSoundEffectCount; ++i) {
        EXPECT_STREQ(recipes[i].effect, SoundEffectName(SoundEffect(i)));
        EXPECT_TRUE(names.insert(recipes[i].effect).second) << recipes[i].effect;
    }
}

TEST(SoundRecipes, EveryClipIsCleanShortAndLoudEnough) {
    for (auto& [name, clip] : Clips()) {
        SCOPED_TRACE(name);
        auto s = std::span<const float>(clip.samples);
        EXPECT_LT(Peak(s), 0.95f);             // headroom, not leaning on the limiter
        EXPECT_GT(Peak(s), 0.25f);             // audible next to the others
        EXPECT_LT(std::fabs(Mean(s)), 0.005f); // no DC offset
        if (clip.loops) continue;
        EXPECT_LT(clip.Seconds(), 1.0f);
        // Fades at both ends: no click when the clip starts or is cut off at its end.
        EXPECT_LT(std::fabs(s.front()), 0.01f);
        EXPECT_LT(std::fabs(s.back()), 0.01f);
        EXPECT_LT(Peak(s.first(size_t(Ms(0.5f)))), 0.25f);
        EXPECT_LT(Peak(s.last(size_t(Ms(0.5f)))), 0.05f);
    }
}

TEST(SoundRecipes, BitIsBrightAndCrashIsDull) {
    float bit = SpectralCentroid(Samples("EatBit"), Synth::kSampleRate);
    float crash = SpectralCentroid(Samples("Crash"), Synth::kSampleRate);
    float crunch = SpectralCentroid(Samples("EatPlayer"), Synth::kSampleRate);
    EXPECT_GT(bit, 1500.0f);
    EXPECT_LT(crash, 400.0f);
    EXPECT_GT(bit, 4 * crash);
    EXPECT_GT(crunch, crash); // the crunch is noisy, the crash a thud
    EXPECT_GT(ZeroCrossingRate(Samples("EatBit"), Synth::kSampleRate),
              5 * ZeroCrossingRate(Samples("Crash"), Synth::kSampleRate));
}

TEST(SoundRecipes, PitchMovesTheWayEachEffectMeans) {
    struct Case {
        const char* name;
        float from, to; // the two parts compared, as fractions of the clip
        bool rises;
    };
    const Case cases[] = {
        {"EatEnergy", 0.0f, 0.6f, true},  {"Score", 0.0f, 0.8f, true},
        {"ToggleOn", 0.0f, 0.9f, true},   {"ToggleOff", 0.0f, 0.9f, false},
        {"RewardBlip", 0.0f, 0.9f, true}, {"Crash", 0.0f, 0.8f, false},
        {"Error", 0.0f, 0.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Samples(c.name);
        float mid = (c.from + c.to) / 2;
        float early = ZeroCrossingRate(Part(s, c.from, mid), Synth::kSampleRate);
        float late = ZeroCrossingRate(Part(s, mid, c.to), Synth::kSampleRate);
        if (c.rises)
            EXPECT_GT(late, early * 1.15f);
        else
            EXPECT_LT(late, early / 1.15f);
    }
}

TEST(SoundRecipes, MusicLoopsSeamlessly) {
    const PcmClip& music = Clips().at("Music");
    EXPECT_TRUE(music.loops);
    EXPECT_GE(music.Seconds(), 8.0f);
    EXPECT_LE(music.Seconds(), 16.0f);
    // The jump from the last sample back to the first is no bigger than the track's
    // ordinary steps from one sample to the next.
    float largestStep = 0.0f;
    for (size_t i = 1; i < music.samples.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(music.samples[i] - music.samples[i - 1]));
    EXPECT_LE(std::fabs(music.samples.front() - music.samples.back()), largestStep);
    // Every bar has sound in it.
    auto s = std::span<const float>(music.samples);
    for (int bar = 0; bar < 8; ++bar)
        EXPECT_GT(Rms(Part(s, bar / 8.0f, (bar + 1) / 8.0f)), 0.03f);
}

// A voice sounds each note at its key, step and length: a frequency or a time of its own would
// do nothing, except as the sweep's reference.
TEST(SoundRecipes, AMusicVoiceTakesItsPitchAndTimeFromTheNotes) {
    struct Case {
        const char* voice;
        const char* refused; // empty: taken
    };
    const Case cases[] = {
        {"frequency = 220.0", "AudioMaster.music.tracks[0].voice.frequency: comes from each note"},
        {"duration = 0.3", "AudioMaster.music.tracks[0].voice.duration: comes from each note"},
        {"start = 0.1", "AudioMaster.music.tracks[0].voice.start: comes from each note"},
        {"frequency = 220.0\nsweepTo = 110.0", ""},
        {"volume = 0.5", ""},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("[AudioMaster.music]\n[[AudioMaster.music.tracks]]\n"
                                             "notes = [{ step = 0.0, key = 60 }]\n"
                                             "[AudioMaster.music.tracks.voice]\n") +
                                 c.voice + "\n";
        auto data = SceneData::LoadText(text, "voice.toml");
        ASSERT_TRUE(data) << data.error();
        auto checked = ValidateSceneFile(*data);
        if (!*c.refused) {
            EXPECT_TRUE(checked) << c.voice << ": " << checked.error();
            continue;
        }
        ASSERT_FALSE(checked) << c.voice;
        EXPECT_NE(checked.error().find(c.refused), std::string::npos) << checked.error();
    }
}
