#include "flow/GameFlowFixture.hpp"

#include "engine/PlatformHooks.hpp"
#include "engine/audio/NullAudioDevice.hpp"
#include "game/audio/AudioMaster.hpp"

#include <gtest/gtest.h>

namespace {

// A fixture whose audio master plays into a device the test can read.
struct Audio {
    NullAudioDevice device;
    AudioOnlyHooks platform{&device};
    Engine engine;
    GameControllers* controllers = nullptr;
    GameMaster* gm = nullptr;
    explicit Audio(std::function<void(AudioMaster&)> tune = {}) {
        engine.SetPlatform(&platform);
        engine.RegisterScene("Game", [&](Scene& s) {
            controllers = &BuildGameScene(s, {});
            gm = controllers->gameMaster;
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
        for (auto& s : m.sounds) s.volumeRandomizer = s.pitchRandomizer = 0;
        m.masterVolume = 0.5f;
    });
    a.audio().PlaySound(SoundEffect::Score, 0.8f, 1.3f);
    a.audio().PlaySound(SoundEffect::Score, 0.8f, 1.3f); // restarts the same source
    auto& s = a.Of(SoundEffect::Score);
    EXPECT_FLOAT_EQ(s.gain, 0.4f);
    EXPECT_FLOAT_EQ(s.pitch, 1.3f);
    EXPECT_EQ(s.playCount, 2);
    EXPECT_TRUE(s.playing);
}

TEST(AudioMaster, SoundOffPlaysNothingAndMissingOrDuplicateEntries) {
    Audio a([](AudioMaster& m) {
        Sound first = m.sounds[0], second = m.sounds[0];
        second.recipe.volume = 0.1f;
        m.sounds = {first, second}; // two EatBit entries, nothing else
    });
    a.controllers->dataMaster->data.sound = false;
    a.audio().PlaySound(SoundEffect::EatBit, 1, 1);
    EXPECT_EQ(a.device.Source(a.audio().sounds[0].source)->playCount, 0);
    a.controllers->dataMaster->data.sound = true;
    a.audio().PlaySound(SoundEffect::Crash, 1, 1); // no entry: ignored
    a.audio().PlaySound(SoundEffect::EatBit, 1, 1);
    EXPECT_EQ(a.device.Source(a.audio().sounds[0].source)->playCount, 1);
    EXPECT_EQ(a.device.Source(a.audio().sounds[1].source)->playCount, 0) << "the first entry wins";
}

TEST(AudioMaster, MusicFollowsTheRecordAndIsUnaffectedBySound) {
    Audio on;
    EXPECT_TRUE(on.device.Source(on.audio().music)->playing);
    EXPECT_TRUE(on.device.Source(on.audio().music)->looping);
    on.audio().PlayMusic(false);
    EXPECT_FALSE(on.audio().MusicPlaying());
}
