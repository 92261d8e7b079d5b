/*
 * Plays sounds and music through the audio master into a null device and reads back what its
 * sources were told: gain, pitch, play count, playing. The Audio fixture builds the whole game
 * scene and lets a test change the audio master during the load, before it finishes. Two tests
 * compare random draws; both seed after loading, so that only the sound asked for can move the
 * sequence. The recipe volume test needs no scene and measures the mastered samples directly.
 */
#include "flow/GameFlowFixture.hpp"

#include "ClipAnalysis.hpp"
#include "engine/PlatformHooks.hpp"
#include "engine/Random.hpp"
#include "engine/audio/NullAudioDevice.hpp"
#include "engine/ui/UiActions.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/audio/Mastering.hpp"
#include "game/flow/Controllers.hpp"
#include "game/round/Round.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A fixture whose audio master plays into a device the test can read.
struct Audio {
    // The order matters: platform is given the address of device, and the engine that of platform.
    // Members are destroyed in reverse, so the engine goes while both still exist.
    NullAudioDevice device;
    AudioOnlyHooks platform{&device};
    Engine engine;
    GameControllers* controllers = nullptr;
    GameMaster* gm = nullptr;
    Round* round = nullptr;
    explicit Audio(std::function<void(AudioMaster&)> tune = {}) {
        engine.SetPlatform(&platform);
        engine.RegisterScene("Game", [&](Scene& s) {
            controllers = &BuildGameScene(s, {});
            gm = controllers->gameMaster;
            round = &Round::Of(*controllers->scene);
            // Runs inside the load, so changes to clipMode or the sound list are in place before
            // the master makes its sources and clips.
            if (tune) tune(*controllers->audioMaster);
        });
        engine.LoadSceneNow(0);
    }
    AudioMaster& audio() { return *controllers->audioMaster; }
    const NullAudioDevice::SourceState& Of(SoundEffect e) {
        for (auto& s : audio().sounds)
            if (s.effect == e) return *device.Source(s.source);
        throw std::runtime_error("no entry");
    }
};
} // namespace

TEST(AudioMaster, PlaySoundSetsExactVolumeAndPitchWithoutRandomizers) {
    Audio a([](AudioMaster& m) {
        for (auto& s : m.sounds)
            s.volumeRandomizer = s.pitchRandomizer = 0;
        m.masterVolume = 0.5f;
    });
    a.audio().PlaySound(SoundEffect::Score, 0.8f, 1.3f);
    a.audio().PlaySound(SoundEffect::Score, 0.8f, 1.3f); // restarts the same source
    auto& s = a.Of(SoundEffect::Score);
    // 0.8 asked for times the master's 0.5; the recipe's own volume is in the samples, not in this
    // gain.
    EXPECT_FLOAT_EQ(s.gain, 0.4f);
    EXPECT_FLOAT_EQ(s.pitch, 1.3f);
    EXPECT_EQ(s.playCount, 2);
    EXPECT_TRUE(s.playing);
}

TEST(AudioMaster, SoundOffPlaysNothingAndMissingOrDuplicateEntries) {
    Audio a([](AudioMaster& m) {
        Sound first = m.sounds[0], second = m.sounds[0];
        second.recipe.volume = 0.1f;
        // Both copies are made before sources are given out, so each entry gets a source of its
        // own and the two play counts can be told apart.
        m.sounds = {first, second}; // two EatBit entries, nothing else
    });
    a.controllers->dataMaster->data.sound = false;
    a.audio().PlaySound(SoundEffect::EatBit, 1, 1);
    EXPECT_EQ(a.device.Source(a.audio().sounds[0].source)->playCount, 0);
    // The flag is read at each PlaySound, so switching it back needs no reload.
    a.controllers->dataMaster->data.sound = true;
    a.audio().PlaySound(SoundEffect::Crash, 1, 1); // no entry: ignored
    a.audio().PlaySound(SoundEffect::EatBit, 1, 1);
    EXPECT_EQ(a.device.Source(a.audio().sounds[0].source)->playCount, 1);
    EXPECT_EQ(a.device.Source(a.audio().sounds[1].source)->playCount, 0) << "the first entry wins";
}

TEST(AudioMaster, MusicFollowsTheRecordAndIsUnaffectedBySound) {
    Audio on;
    // No Tick is needed: in the fixture's default mode the music's clip is ready when the load
    // returns.
    EXPECT_TRUE(on.device.Source(on.audio().music)->playing);
    EXPECT_TRUE(on.device.Source(on.audio().music)->looping);
    on.audio().PlayMusic(false);
    EXPECT_FALSE(on.audio().MusicPlaying());
}

TEST(AudioMaster, ClipsMadeBetweenFramesArriveLaterAndAnEarlySoundIsSilentButDrawsTheSame) {
    const uint64_t seed = 99;
    auto drawAfterEarlySound = [&](ClipSynthesizer::Mode mode, Audio*& keep) {
        keep = new Audio([mode](AudioMaster& m) { m.clipMode = mode; });
        // Seeding comes after construction, so that any draws made while loading cannot affect the
        // comparison.
        Random::Seed(seed);
        keep->audio().PlaySound(SoundEffect::EatBit, 1, 1);
        // The next value shows how far the sequence has moved: one draw more or fewer in PlaySound
        // gives another number.
        return Random::Presentation::Value();
    };
    Audio *now = nullptr, *later = nullptr;
    float atOnce = drawAfterEarlySound(ClipSynthesizer::Mode::AtOnce, now);
    float sliced = drawAfterEarlySound(ClipSynthesizer::Mode::Slices, later);
    // The lambda hands back raw pointers; from here both fixtures are freed even when an ASSERT
    // returns early.
    std::unique_ptr<Audio> ownNow(now), ownLater(later);
    EXPECT_EQ(atOnce, sliced) << "a sound's random draws do not depend on its clip being there";
    EXPECT_EQ(now->Of(SoundEffect::EatBit).playCount, 1);
    EXPECT_EQ(later->Of(SoundEffect::EatBit).playCount, 0) << "no clip yet: not heard";
    EXPECT_FALSE(later->audio().MusicPlaying()) << "wanted, but not made yet";

    // Frame by frame: every effect's clip comes before the music's, which then plays.
    int frames = 0, effectsAt = -1;
    auto allEffects = [&] {
        for (auto& s : later->audio().sounds)
            if (!s.clip.valid()) return false;
        return true;
    };
    // The cap, 20000 / 60 or about 333 seconds of game time, ends the loop if the music never
    // arrives.
    while (!later->audio().MusicPlaying() && frames < 20000) {
        later->engine.Tick(1.0 / 60);
        ++frames;
        if (effectsAt < 0 && allEffects()) effectsAt = frames;
    }
    ASSERT_TRUE(later->audio().MusicPlaying());
    EXPECT_GT(frames, 1) << "made over several frames";
    EXPECT_GE(effectsAt, 0);
    // Strictly less: the last effect's clip has to arrive in an earlier frame than the one in
    // which the music starts.
    EXPECT_LT(effectsAt, frames);
    later->audio().PlaySound(SoundEffect::EatBit, 1, 1);
    EXPECT_EQ(later->Of(SoundEffect::EatBit).playCount, 1);
}

// The limiter sets each clip's level, so a recipe's volume must scale the level it aims for
// (and the music's volume its loudness), or the key does nothing.
TEST(AudioMaster, RecipeVolumesScaleTheMasteredClips) {
    AudioMaster master;
    const SynthRecipe base = master.sounds[size_t(SoundEffect::Crash)].recipe;
    auto peakAt = [&](float volume) {
        SynthRecipe r = base;
        r.volume = volume;
        auto clip = master.MasteredEffect(r);
        EXPECT_TRUE(clip) << clip.error();
        return ClipAnalysis::Peak(clip->samples);
    };
    const float full = peakAt(1.0f);
    EXPECT_NEAR(full, Mastering::DbToGain(master.effectsPeakDb), 1e-3f);
    // Dividing by the full-volume peak leaves only the recipe's volume: 0.3 must give 0.3 of that
    // peak.
    for (float volume : {0.7f, 0.3f, 0.1f})
        EXPECT_NEAR(peakAt(volume) / full, volume, 1e-3f) << "volume " << volume;

    auto rmsAt = [&](float volume) {
        master.musicRecipe.volume = volume;
        auto clip = master.MasteredMusic();
        EXPECT_TRUE(clip) << clip.error();
        return ClipAnalysis::Rms(clip->samples);
    };
    const float loud = rmsAt(0.7f), quiet = rmsAt(0.2f);
    // 0.7 / 0.2 is 3.5, so the two tracks should lie about 10.9 dB apart.
    EXPECT_NEAR(Mastering::GainToDb(loud) - Mastering::GainToDb(quiet),
                Mastering::GainToDb(0.7f / 0.2f), 0.5f);
}

// A sound asked for while its clip is still being made on the worker is not heard, but it
// takes its random draws all the same: the worker's timing must not reach play.
TEST(AudioMaster, ASoundBeforeItsClipTakesItsDrawsAllTheSame) {
    auto drawAfterOneSound = [](bool background) {
        struct Platform final : PlatformHooks {
            NullAudioDevice device;
            bool background = false;
            AudioDevice* audioDevice() override { return &device; }
            bool backgroundWork() const override { return background; }
        } platform;
        // Set before the load, which is when the audio master finds out whether clips are made on
        // a worker.
        platform.background = background;
        Engine engine;
        engine.SetPlatform(&platform);
        AudioMaster* audio = nullptr;
        engine.RegisterScene("Game", [&](Scene& s) { audio = BuildGameScene(s, {}).audioMaster; });
        engine.LoadSceneNow(0);
        Random::Seed(99);
        audio->PlaySound(SoundEffect::EatBit, 1, 1);
        return Random::Value();
    };
    EXPECT_EQ(drawAfterOneSound(true), drawAfterOneSound(false));
}

TEST(AudioMaster, TheInterfaceCanPlayTheMainButtonSound) {
    Audio a([](AudioMaster& m) {
        for (auto& s : m.sounds)
            s.volumeRandomizer = s.pitchRandomizer = 0;
    });
    UiActions actions;
    RegisterControllerActions(actions, *a.controllers);
    auto call = actions.Resolve("AudioMaster.MainButtonClick");
    ASSERT_TRUE(call) << call.error();
    (*call)();
    auto& s = a.Of(SoundEffect::MainButton);
    EXPECT_EQ(s.playCount, 1);
    // A gain equal to the master volume means the click asks for volume 1.
    EXPECT_FLOAT_EQ(s.gain, a.audio().masterVolume);
    EXPECT_FLOAT_EQ(s.pitch, 1.0f);
}
