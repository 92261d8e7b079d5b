/*
 * Plays clips through OpenAL's loopback device, which mixes into memory on request, and measures
 * the samples that come out. The fixture opens the device and gives one source a half-second sine;
 * tests then set it up, render a span of time and check level, zero crossings or whether the
 * source still plays. Rendering is what moves playback on, so each measurement also uses up clip
 * time. The last tests cover opening a device and falling back to the silent one.
 */
#include "ClipAnalysis.hpp"
#include "engine/Log.hpp"
#include "engine/audio/NullAudioDevice.hpp"
#include "platform/OpenAlAudioDevice.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace ClipAnalysis;

namespace {

constexpr int kRate = 44100;

// A steady 441 Hz sine at amplitude 0.5, with short fades.
std::vector<float> Sine(float seconds, float frequency = 441.0f) {
    std::vector<float> s(size_t(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) {
        // Ramps up over the first 64 samples and down over the last 64, reaching zero at both
        // ends, so the clip starts and stops without a click.
        float fade = std::min({1.0f, float(i) / 64.0f, float(s.size() - 1 - i) / 64.0f});
        s[i] = 0.5f * fade * std::sin(2.0f * float(M_PI) * frequency * float(i) / kRate);
    }
    return s;
}

class OpenAlLoopbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto opened = OpenAlAudioDevice::OpenLoopback(kRate);
        // Skipping in SetUp also skips the test body, so no test runs with a null device on a
        // machine without loopback support.
        if (!opened) GTEST_SKIP() << "OpenAL loopback unavailable: " << opened.error();
        device = std::move(opened.value());
        clip = device->CreateClip(Sine(0.5f), kRate).value();
        source = device->CreateSource().value();
        device->SetClip(source, clip);
    }
    // Mixes a span of time and returns its level, skipping the first few milliseconds
    // in which the mixer may still be ramping.
    float LevelOver(float seconds) {
        std::vector<float> mix = device->RenderLoopback(int(seconds * kRate));
        // 256 samples are about 5.8 ms at 44100 Hz. The span asked for must be longer than that;
        // the shortest used here, 0.05 s, gives 2205 samples.
        return Rms(std::span<const float>(mix).subspan(256));
    }

    std::unique_ptr<OpenAlAudioDevice> device;
    AudioClipHandle clip;
    AudioSourceHandle source;
};

} // namespace

TEST_F(OpenAlLoopbackTest, IsSilentUntilASourcePlaysAndThenSoundsLikeTheClip) {
    EXPECT_TRUE(device->IsLoopback());
    EXPECT_EQ(LevelOver(0.05f), 0.0f);
    device->Play(source);
    EXPECT_TRUE(device->IsPlaying(source));
    std::vector<float> mix = device->RenderLoopback(kRate / 10);
    auto steady = std::span<const float>(mix).subspan(256);
    // The RMS of a sine is its amplitude over the square root of two, here about 0.354. It crosses
    // zero twice per cycle, so 441 Hz gives 882 crossings a second.
    EXPECT_NEAR(Rms(steady), 0.5f / std::sqrt(2.0f), 0.03f);
    EXPECT_NEAR(ZeroCrossingRate(steady, kRate), 882.0f, 20.0f);
}

TEST_F(OpenAlLoopbackTest, OutputFollowsTheGain) {
    device->SetGain(source, 1.0f);
    device->Play(source);
    float full = LevelOver(0.1f);
    device->SetGain(source, 0.5f);
    // Starts over so that both levels are taken from the same stretch of the clip, including its
    // fade-in.
    device->Play(source);
    float half = LevelOver(0.1f);
    ASSERT_GT(full, 0.1f);
    EXPECT_NEAR(half / full, 0.5f, 0.05f);
}

TEST_F(OpenAlLoopbackTest, StoppingSilencesAndClipsEndByThemselves) {
    device->Play(source);
    EXPECT_GT(LevelOver(0.05f), 0.1f);
    device->Stop(source);
    EXPECT_FALSE(device->IsPlaying(source));
    EXPECT_LT(LevelOver(0.05f), 1e-4f);

    device->Play(source);
    // 0.55 s is just past the clip's half second, so the source must have stopped without a call
    // to Stop.
    device->RenderLoopback(int(0.55f * kRate));
    EXPECT_FALSE(device->IsPlaying(source));
    EXPECT_LT(LevelOver(0.05f), 1e-4f);
}

TEST_F(OpenAlLoopbackTest, PlayRestartsAPlayingSourceAndLoopingKeepsItGoing) {
    device->Play(source);
    device->RenderLoopback(int(0.4f * kRate));
    device->Play(source);
    device->RenderLoopback(int(0.2f * kRate)); // 0.6 s since the first start
    // The restart at 0.4 s leaves the source only 0.2 s into its half-second clip; without it the
    // clip would have ended by now.
    EXPECT_TRUE(device->IsPlaying(source));

    device->SetLooping(source, true);
    device->Play(source);
    // More than two lengths of the clip, so it has wrapped around twice.
    device->RenderLoopback(int(1.2f * kRate));
    EXPECT_TRUE(device->IsPlaying(source));
    EXPECT_GT(LevelOver(0.05f), 0.1f);
}

TEST_F(OpenAlLoopbackTest, PitchSpeedsPlaybackUp) {
    device->SetPitch(source, 2.0f);
    device->Play(source);
    std::vector<float> mix = device->RenderLoopback(kRate / 10);
    // Double speed raises 441 Hz to 882 Hz, hence twice 882 crossings a second.
    EXPECT_NEAR(ZeroCrossingRate(std::span<const float>(mix).subspan(256), kRate), 1764.0f, 40.0f);
    device->RenderLoopback(int(0.2f * kRate)); // 0.3 s: past the clip's 0.25 s at double speed
    EXPECT_FALSE(device->IsPlaying(source));
}

TEST_F(OpenAlLoopbackTest, SixteenBitClipsAndSeveralSourcesMix) {
    std::vector<int16_t> pcm(kRate / 2);
    std::vector<float> wave = Sine(0.5f, 882.0f);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(std::lround(wave[i] * 32767.0f));
    AudioClipHandle other = device->CreateClip(pcm, kRate).value();
    AudioSourceHandle second = device->CreateSource().value();
    device->SetClip(second, other);
    device->Play(source);
    float one = LevelOver(0.1f);
    // Restarted so that it is measured over the same part of its clip as when it played alone.
    device->Play(source);
    device->Play(second);
    float both = LevelOver(0.1f);
    // Two unrelated sines of equal level add in power.
    EXPECT_NEAR(both / one, std::sqrt(2.0f), 0.1f);
}

TEST_F(OpenAlLoopbackTest, AdvanceMixesOneFrameAtATimeWithoutLosingSamples) {
    device->Play(source);
    size_t total = 0;
    for (int frame = 0; frame < 60; ++frame) {
        device->Advance(1.0f / 60.0f);
        total += device->LastMix().size();
        // A frame at 60 per second is 735 samples. 1/60 isn't exact as a float, so a single frame
        // may be one off, but the sum over 60 frames may not drift by more than one either.
        EXPECT_NEAR(double(device->LastMix().size()), kRate / 60.0, 1.0);
    }
    EXPECT_NEAR(double(total), double(kRate), 1.0);
    EXPECT_FALSE(device->IsPlaying(source));
}

TEST_F(OpenAlLoopbackTest, RejectsBadClipsAndUnknownSources) {
    std::vector<float> none;
    EXPECT_FALSE(device->CreateClip(none, kRate).ok());
    // This clip has samples, so the rate of 10 Hz is the only reason to refuse it.
    EXPECT_FALSE(device->CreateClip(Sine(0.1f), 10).ok());
    LogCapture log;
    device->Play(AudioSourceHandle{42});
    device->SetClip(source, AudioClipHandle{42});
    EXPECT_FALSE(device->IsPlaying(AudioSourceHandle{42}));
    EXPECT_TRUE(log.Contains("unknown source 42"));
    EXPECT_TRUE(log.Contains("unknown clip 42"));
}

TEST(OpenAudioOrSilent, FallsBackToTheNullDeviceWithOneWarning) {
    LogCapture log;
    auto device = OpenAudioOrSilent(false, "no such output device");
    ASSERT_NE(device, nullptr);
    EXPECT_NE(dynamic_cast<NullAudioDevice*>(device.get()), nullptr);
    // Exactly one line: the fallback is reported once, as a warning, and still yields a usable
    // device.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains("no audio device: running silent"));
}

TEST(AudioOpening, GivesWhatOpenAudioOrSilentGives) {
    {
        LogCapture log;
        AudioOpening opening(false, "no such output device");
        auto device = opening.Take();
        EXPECT_NE(dynamic_cast<NullAudioDevice*>(device.get()), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.Contains("no audio device: running silent"));
    }
    {
        AudioOpening opening(true);
        auto device = opening.Take();
        auto* loopback = dynamic_cast<OpenAlAudioDevice*>(device.get());
        if (!loopback) GTEST_SKIP() << "OpenAL loopback unavailable";
        EXPECT_TRUE(loopback->IsLoopback());
        EXPECT_EQ(loopback->RenderLoopback(64).size(), 64u);
    }
    AudioOpening untaken(true); // closes what it opened
}
