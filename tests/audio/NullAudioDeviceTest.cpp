/*
 * Pins down the bookkeeping of the silent audio device, which has no sound output and moves only
 * when Advance is called. The fixture gives each test a fresh device with one source holding one
 * short clip, and the tests set, play and advance it, then compare the recorded SourceState. Time
 * is therefore exact and independent of the wall clock.
 */
#include "engine/audio/NullAudioDevice.hpp"
#include "engine/Log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class NullAudioDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<float> samples(4410, 0.1f); // a tenth of a second
        clip = device.CreateClip(samples, 44100).value();
        source = device.CreateSource().value();
        device.SetClip(source, clip);
    }
    const NullAudioDevice::SourceState& State() const { return *device.Source(source); }

    NullAudioDevice device;
    AudioClipHandle clip;
    AudioSourceHandle source;
};

} // namespace

TEST_F(NullAudioDeviceTest, TracksWhatWasSetAndPlayed) {
    EXPECT_FALSE(device.IsPlaying(source));
    device.SetGain(source, 0.25f);
    device.SetPitch(source, 1.5f);
    device.Play(source);
    EXPECT_TRUE(device.IsPlaying(source));
    EXPECT_EQ(State().clip, clip);
    EXPECT_FLOAT_EQ(State().gain, 0.25f);
    EXPECT_FLOAT_EQ(State().pitch, 1.5f);
    EXPECT_EQ(State().playCount, 1);
    device.Stop(source);
    EXPECT_FALSE(device.IsPlaying(source));
    EXPECT_DOUBLE_EQ(device.Clip(clip)->Seconds(), 0.1);
}

TEST_F(NullAudioDeviceTest, PlayingAgainRestartsFromTheStart) {
    device.Play(source);
    device.Advance(0.08f);
    device.Play(source);
    EXPECT_EQ(State().playCount, 2);
    EXPECT_EQ(State().cursor, 0.0);
    // The two spans add up to 0.13 s, more than the clip's 0.1 s, so the source still plays only
    // because the second Play put the cursor back to zero.
    device.Advance(0.05f); // past where the first play would have ended
    EXPECT_TRUE(device.IsPlaying(source));
}

TEST_F(NullAudioDeviceTest, ClipsRunOutAtTheirLengthTimesPitchUnlessLooping) {
    struct Case {
        float pitch;
        bool looping;
        float after; // seconds advanced
        bool playing;
    };
    // At pitch 2 the 0.1 s clip lasts 0.05 s, so 0.04 s is still inside it and 0.06 s is past it.
    // The looping case runs through ten whole lengths and half of another. No case stops right on
    // the end, where rounding would decide.
    const Case cases[] = {{1.0f, false, 0.09f, true},
                          {1.0f, false, 0.11f, false},
                          {2.0f, false, 0.04f, true},
                          {2.0f, false, 0.06f, false},
                          {1.0f, true, 1.05f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch * 10 + c.after);
        device.SetPitch(source, c.pitch);
        device.SetLooping(source, c.looping);
        device.Play(source);
        // Advances in frame-sized steps instead of one jump. The small margin keeps rounding in t
        // from adding a step: 0.09 s takes nine steps, not ten.
        for (float t = 0.0f; t < c.after - 1e-4f; t += 0.01f)
            device.Advance(0.01f);
        EXPECT_EQ(device.IsPlaying(source), c.playing);
    }
}

TEST_F(NullAudioDeviceTest, ClampsGainAndPitchToWhatEveryDeviceCanPlay) {
    struct Case {
        float asked, gain, pitch;
    };
    // A value below the range is raised to its lower end and one above is cut to its upper end.
    // NaN has no nearer end, so it becomes silence for the gain and normal speed for the pitch.
    const Case cases[] = {{-0.5f, 0.0f, AudioDevice::kMinPitch},
                          {NAN, 0.0f, 1.0f},
                          {100.0f, AudioDevice::kMaxGain, AudioDevice::kMaxPitch},
                          {1.2f, 1.2f, 1.2f}};
    for (const Case& c : cases) {
        device.SetGain(source, c.asked);
        device.SetPitch(source, c.asked);
        EXPECT_FLOAT_EQ(State().gain, c.gain) << c.asked;
        EXPECT_FLOAT_EQ(State().pitch, c.pitch) << c.asked;
    }
}

TEST_F(NullAudioDeviceTest, ChangingTheClipStopsAndASourceWithoutOneStaysSilent) {
    device.Play(source);
    device.SetClip(source, AudioClipHandle{});
    EXPECT_FALSE(device.IsPlaying(source));
    device.Play(source);
    EXPECT_FALSE(device.IsPlaying(source));
    // A Play without a clip is still counted, so playCount tells how often Play was called, not
    // how often something sounded.
    EXPECT_EQ(State().playCount, 2);
}

TEST_F(NullAudioDeviceTest, BadClipsAndUnknownHandlesAreReportedNotFatal) {
    std::vector<float> none;
    std::vector<int16_t> some(100);
    auto empty = device.CreateClip(none, 44100);
    auto slow = device.CreateClip(some, 100);
    ASSERT_FALSE(empty.ok());
    EXPECT_NE(empty.error().find("no samples"), std::string::npos);
    ASSERT_FALSE(slow.ok());
    EXPECT_NE(slow.error().find("sample rate"), std::string::npos);
    // Only the fixture's clip is there: a refused clip leaves no entry behind.
    EXPECT_EQ(device.ClipCount(), 1);

    LogCapture log;
    device.Play(AudioSourceHandle{7});
    device.SetClip(source, AudioClipHandle{9});
    EXPECT_FALSE(device.IsPlaying(AudioSourceHandle{7}));
    // One line each for Play and SetClip; asking IsPlaying about an unknown source answers false
    // without logging.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.Contains("unknown source 7"));
    EXPECT_TRUE(log.Contains("unknown clip 9"));
    EXPECT_EQ(State().clip, clip); // kept
}
