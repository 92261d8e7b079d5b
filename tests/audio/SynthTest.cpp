/*
 * Renders small recipes and measures the clips: pitch by zero crossings, level by peak and RMS,
 * brightness by spectral centroid. Most tests build a layer with Tone, wrap it with Recipe and
 * render it with Make, then look at parts of the clip where the expected value can be worked out
 * by hand. Tests of refused recipes call Synthesize themselves, because Make reports an error as a
 * failure. The music tests at the end cover note placement, the fold at the loop's end and
 * rendering in parts.
 */
#include "engine/audio/Synth.hpp"
#include "ClipAnalysis.hpp"
#include "game/audio/Mastering.hpp"
#include "game/audio/SoundRecipes.hpp"

#include <gtest/gtest.h>

using namespace ClipAnalysis;

namespace {

constexpr int kRate = Synth::kSampleRate;

SynthLayer Tone(Waveform waveform, float frequency, float duration) {
    SynthLayer l;
    l.waveform = waveform;
    l.frequency = frequency;
    l.duration = duration;
    // Attack, decay, sustain, release: 5 ms fades around a flat full level, so measurements away
    // from the ends see a steady tone.
    l.envelope = {0.005f, 0.0f, 1.0f, 0.005f};
    return l;
}

SynthRecipe Recipe(std::vector<SynthLayer> layers, float volume = 0.5f) {
    SynthRecipe r;
    r.layers = std::move(layers);
    r.volume = volume;
    return r;
}

PcmClip Make(const SynthRecipe& recipe) {
    auto clip = Synth::Synthesize(recipe);
    EXPECT_TRUE(clip.ok()) << clip.error();
    // The failed expectation above does not stop the test; an empty clip then measures 0 in Peak,
    // Mean and Zcr.
    return clip ? clip.value() : PcmClip{};
}

// The range is in fractions of the clip. A plain tone crosses zero twice a cycle, so callers halve
// the result to get Hz.
float Zcr(const PcmClip& clip, float from, float to) {
    return ZeroCrossingRate(Part(clip.samples, from, to), clip.sampleRate);
}

} // namespace

TEST(Synth, SameRecipeGivesTheSameSamplesAndTheSeedChangesTheNoise) {
    SynthLayer noise = Tone(Waveform::Noise, 8000.0f, 0.1f);
    SynthLayer tone = Tone(Waveform::Saw, 300.0f, 0.1f);
    // Gives the pitched layer noise as well, so the repeat check covers noise from both layers.
    tone.noiseMix = 0.3f;
    tone.vibrato = {6.0f, 0.5f, 0.0f};
    tone.lowPass = {3000.0f, 500.0f, 2.0f};
    SynthRecipe recipe = Recipe({noise, tone});
    PcmClip a = Make(recipe), b = Make(recipe);
    EXPECT_EQ(a.samples, b.samples);
    recipe.seed = 99;
    EXPECT_NE(Make(recipe).samples, a.samples);
}

TEST(Synth, EveryWaveformSoundsAtItsFrequencyWithoutOffset) {
    struct Case {
        Waveform waveform;
        float duty;
    };
    // The 0.2 duty is the hard case for the offset: a plain square between -1 and 1 would average
    // 0.2 - 0.8 = -0.6, so the synth has to take that out.
    const Case cases[] = {{Waveform::Sine, 0.5f},
                          {Waveform::Square, 0.5f},
                          {Waveform::Square, 0.2f},
                          {Waveform::Triangle, 0.5f},
                          {Waveform::Saw, 0.5f}};
    for (const Case& c : cases) {
        // The last two digits are the duty in percent, the rest is the waveform's number.
        SCOPED_TRACE(int(c.waveform) * 100 + int(c.duty * 100));
        SynthLayer l = Tone(c.waveform, 441.0f, 0.5f);
        l.duty = c.duty;
        PcmClip clip = Make(Recipe({l}));
        EXPECT_NEAR(Zcr(clip, 0.1f, 0.9f), 2 * 441.0f, 20.0f);
        EXPECT_LT(std::fabs(Mean(clip.samples)), 0.002f);
        EXPECT_GT(Peak(clip.samples), 0.3f);
    }
}

TEST(Synth, LayersSetTheLengthAndStartWhereTheySay) {
    SynthLayer early = Tone(Waveform::Sine, 500.0f, 0.1f);
    SynthLayer late = Tone(Waveform::Sine, 500.0f, 0.15f);
    late.start = 0.2f;
    PcmClip clip = Make(Recipe({early, late}));
    // The layer that ends last sets the length: 0.2 + 0.15 = 0.35 s, against 0.1 s for the early
    // one.
    EXPECT_EQ(clip.samples.size(), size_t(0.35f * kRate));
    // The silence from 0.1 s to 0.2 s, less one sample at each end so that rounding of the layer
    // edges does not matter.
    auto gap = std::span<const float>(clip.samples)
                   .subspan(size_t(0.1f * kRate) + 1, size_t(0.1f * kRate) - 2);
    EXPECT_EQ(Peak(gap), 0.0f);
    EXPECT_GT(Rms(Part(clip.samples, 0.7f, 0.9f)), 0.2f);
}

TEST(Synth, EnvelopeRisesDecaysToSustainAndReleasesToSilence) {
    SynthLayer l = Tone(Waveform::Sine, 1000.0f, 1.0f);
    // On a 1 s layer: up until 0.1 s, down to 0.5 by 0.2 s, held until 0.8 s, then released.
    // Volume 1 below lets the peaks be read as envelope levels.
    l.envelope = {0.1f, 0.1f, 0.5f, 0.2f};
    PcmClip clip = Make(Recipe({l}, 1.0f));
    auto s = std::span<const float>(clip.samples);
    // The peak over 10 ms, which holds ten cycles of the 1000 Hz tone and so comes close to the
    // envelope's height.
    auto window = [&](float at) { return Peak(s.subspan(size_t(at * kRate), kRate / 100)); };
    EXPECT_LT(window(0.0f), 0.11f);           // starts from silence
    EXPECT_NEAR(window(0.095f), 1.0f, 0.06f); // full level at the end of the attack
    EXPECT_NEAR(window(0.5f), 0.5f, 0.03f);   // sustain
    EXPECT_NEAR(window(0.79f), 0.5f, 0.03f);  // held until the release starts
    // A straight release would still be at 0.5 * 0.01 / 0.2 = 0.025 here, so this bound needs a
    // release that falls faster at first and flattens towards the end.
    EXPECT_LT(window(0.99f), 0.01f);          // released to nothing by the end
    EXPECT_NEAR(s.back(), 0.0f, 1e-6f);
}

TEST(Synth, ZeroAttackAndReleaseStillFadeTheEnds) {
    SynthLayer l = Tone(Waveform::Square, 200.0f, 0.1f);
    l.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    PcmClip clip = Make(Recipe({l}));
    EXPECT_LT(std::fabs(clip.samples.front()), 0.01f);
    EXPECT_LT(std::fabs(clip.samples.back()), 0.01f);
    EXPECT_LT(Peak(std::span<const float>(clip.samples).first(10)), 0.15f * Peak(clip.samples));
}

TEST(Synth, LoudMixesAreLimitedInsteadOfClipping) {
    SynthLayer l = Tone(Waveform::Square, 100.0f, 0.2f);
    // Three equal squares in step add up to three times one layer; the peak has to land on the
    // limit, not merely below it.
    PcmClip clip = Make(Recipe({l, l, l}, 1.0f));
    EXPECT_NEAR(Peak(clip.samples), Synth::kPeakLimit, 1e-4f);
}

TEST(Synth, SweepsAndArpeggiosMoveThePitch) {
    struct Case {
        const char* name;
        SynthLayer layer;
        float earlyHz, lateHz; // expected pitch over the first and last fifth
    };
    SynthLayer up = Tone(Waveform::Sine, 300.0f, 0.5f);
    // Exponential by default, so the pitch is 300 * 4^t. Its mean over the first fifth is about
    // 1.15 * 300 and over the last about 0.87 * 1200, which gives the factors in the table.
    up.sweepTo = 1200.0f;
    SynthLayer down = up;
    std::swap(down.frequency, down.sweepTo);
    SynthLayer quick = up;
    quick.sweepTime = 0.1f; // reaches the end at a fifth of the layer, then holds
    SynthLayer arp = Tone(Waveform::Triangle, 400.0f, 0.5f);
    // 400 Hz for the first 0.25 s, then twelve semitones up, 800 Hz, to the end.
    arp.arpeggio = {{0, 12}, 0.25f};
    SynthLayer looped = arp;
    // The steps run 12, 0, 12, 0 over the 0.5 s: the first fifth falls in the first step (800 Hz),
    // the last fifth in the fourth (400 Hz).
    looped.arpeggio = {{12, 0}, 0.125f, true};
    const Case cases[] = {
        {"up", up, 300.0f * 1.15f, 1200.0f * 0.87f},
        {"down", down, 1200.0f * 0.87f, 300.0f * 1.15f},
        {"quick", quick, 700.0f, 1200.0f},
        {"arpeggio", arp, 400.0f, 800.0f},
        {"looped arpeggio", looped, 800.0f, 400.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PcmClip clip = Make(Recipe({c.layer}));
        EXPECT_NEAR(Zcr(clip, 0.0f, 0.2f) / 2, c.earlyHz, c.earlyHz * 0.1f);
        EXPECT_NEAR(Zcr(clip, 0.8f, 1.0f) / 2, c.lateHz, c.lateHz * 0.1f);
    }
}

TEST(Synth, ExponentialSweepIsHalfwayInPitchLinearHalfwayInHertz) {
    SynthLayer l = Tone(Waveform::Sine, 400.0f, 1.0f);
    l.sweepTo = 1600.0f;
    PcmClip exponential = Make(Recipe({l}));
    l.sweepCurve = SweepCurve::Linear;
    PcmClip linear = Make(Recipe({l}));
    // Halfway in pitch is 400 * sqrt(4) = 800 Hz; halfway in hertz is (400 + 1600) / 2 = 1000 Hz.
    EXPECT_NEAR(Zcr(exponential, 0.45f, 0.55f) / 2, 800.0f, 40.0f);
    EXPECT_NEAR(Zcr(linear, 0.45f, 0.55f) / 2, 1000.0f, 40.0f);
}

TEST(Synth, LowPassDarkensAndVibratoWobbles) {
    SynthLayer noise = Tone(Waveform::Noise, 24000.0f, 0.3f);
    float open = SpectralCentroid(Make(Recipe({noise})).samples, kRate);
    noise.lowPass = {500.0f};
    float closed = SpectralCentroid(Make(Recipe({noise})).samples, kRate);
    EXPECT_GT(open, 6000.0f);
    EXPECT_LT(closed, 1500.0f);

    SynthLayer tone = Tone(Waveform::Sine, 1000.0f, 1.0f);
    tone.vibrato = {4.0f, 2.0f, 0.0f}; // two semitones either way, four times a second
    PcmClip clip = Make(Recipe({tone}));
    // Over a quarter of each wobble the pitch is clearly above, then clearly below.
    float high = Zcr(clip, 0.0f, 0.125f) / 2, low = Zcr(clip, 0.125f, 0.25f) / 2;
    // A sine-shaped wobble averages 2/pi of its depth over half a cycle, here about 1.27
    // semitones: near 1076 Hz above and 929 Hz below.
    EXPECT_GT(high, 1050.0f);
    EXPECT_LT(low, 950.0f);
}

TEST(Synth, RejectsValuesOutOfRangeNamingThem) {
    struct Case {
        const char* field;
        void (*spoil)(SynthRecipe&);
    };
    // Each entry spoils one thing in a valid recipe and gives text the error must contain. NAN is
    // worth its own case because it compares false with everything, so a check for "too small or
    // too large" would let it through.
    const Case cases[] = {
        {"no layers", [](SynthRecipe& r) { r.layers.clear(); }},
        {"at most 4", [](SynthRecipe& r) { r.layers.resize(5, r.layers[0]); }},
        {"layer 0: frequency", [](SynthRecipe& r) { r.layers[0].frequency = 0.0f; }},
        {"duty", [](SynthRecipe& r) { r.layers[0].duty = 1.0f; }},
        {"sustain", [](SynthRecipe& r) { r.layers[0].envelope.sustain = 2.0f; }},
        {"lowPass cutoff", [](SynthRecipe& r) { r.layers[0].lowPass.cutoff = 5.0f; }},
        {"arpeggio stepTime",
         [](SynthRecipe& r) {
             r.layers[0].arpeggio = {{0, 7}, 0.0f};
         }},
        {"duration", [](SynthRecipe& r) { r.layers[0].duration = 0.0f; }},
        {"start + duration", [](SynthRecipe& r) { r.layers[0].start = 9.95f; }},
        {"sound recipe volume", [](SynthRecipe& r) { r.volume = -1.0f; }},
        {"noiseMix", [](SynthRecipe& r) { r.layers[0].noiseMix = NAN; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Made anew for each case, so one spoiled value cannot hide another. The tone lasts 0.1 s,
        // which puts the end at 10.05 s in the case that starts at 9.95.
        SynthRecipe recipe = Recipe({Tone(Waveform::Sine, 440.0f, 0.1f)});
        c.spoil(recipe);
        auto clip = Synth::Synthesize(recipe);
        ASSERT_FALSE(clip.ok());
        EXPECT_NE(clip.error().find(c.field), std::string::npos) << clip.error();
    }
    auto rate = Synth::Synthesize(Recipe({Tone(Waveform::Sine, 440.0f, 0.1f)}), 100);
    ASSERT_FALSE(rate.ok());
    EXPECT_NE(rate.error().find("sample rate"), std::string::npos);
}

namespace {
MusicRecipe Track(std::vector<MusicNote> notes) {
    MusicRecipe music;
    music.tempo = 120.0f; // a step is an eighth of a second
    music.stepsPerBeat = 4;
    music.loopSteps = 16;
    MusicTrack track;
    // Zero duration is fine here: the notes supply both length and pitch.
    track.voice = Tone(Waveform::Sine, 440.0f, 0.0f);
    track.voice.envelope = {0.005f, 0.0f, 1.0f, 0.01f};
    track.notes = std::move(notes);
    music.tracks = {track};
    return music;
}
} // namespace

TEST(Synth, MusicPlacesNotesOnStepsAndFoldsTailsOntoTheStart) {
    // A4 on steps 4..5, A5 from step 14 holding past the loop end into step 1.
    auto clip = Synth::Synthesize(Track({{4, 2, 69, 1.0f}, {14, 3, 81, 1.0f}}));
    ASSERT_TRUE(clip.ok()) << clip.error();
    EXPECT_TRUE(clip->loops);
    // 16 steps of an eighth of a second are 2 s; the held note must not lengthen the loop.
    ASSERT_EQ(clip->samples.size(), size_t(2 * kRate));
    const size_t step = kRate / 8;
    auto s = std::span<const float>(clip->samples);
    EXPECT_EQ(Peak(s.subspan(2 * step, 2 * step)), 0.0f);
    EXPECT_NEAR(ZeroCrossingRate(s.subspan(4 * step + 500, 2 * step - 1000), kRate) / 2, 440.0f,
                10.0f);
    // The second note covers steps 14, 15 and 16, and step 16 wraps to step 0, so A5 sounds at the
    // start.
    EXPECT_NEAR(ZeroCrossingRate(s.subspan(200, step - 400), kRate) / 2, 880.0f, 15.0f);
    // The 10 ms release has to fit in the 500 samples skipped, which holds for rates up to 50000
    // Hz.
    EXPECT_EQ(Peak(s.subspan(step + 500, step)), 0.0f); // the tail ended, release and all
}

TEST(Synth, MusicRejectsNotesOutsideTheLoopAndOverlongLoops) {
    struct Case {
        const char* field;
        MusicRecipe music;
    };
    MusicRecipe slow = Track({});
    slow.tempo = 30.0f;
    slow.loopSteps = 256; // 128 s
    MusicRecipe noTempo = Track({});
    noTempo.tempo = 0.0f;
    // Step 16 is the first one outside a 16-step loop, since steps count from 0; so do the note
    // numbers in the messages.
    const Case cases[] = {
        {"note 0: step", Track({{16, 1, 69, 1}})},
        {"note 0: key", Track({{0, 1, 200, 1}})},
        {"note 1: velocity", Track({{0, 1, 69, 1}, {1, 1, 69, 1.5f}})},
        {"over 60 s", slow},
        {"tempo", noTempo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        auto clip = Synth::Synthesize(c.music);
        ASSERT_FALSE(clip.ok());
        EXPECT_NE(clip.error().find(c.field), std::string::npos) << clip.error();
    }
}

// Music made and mastered a few notes at a time (between frames) is the same clip as made in
// one go.
TEST(Synth, MusicRenderedAndMasteredInPartsIsTheSameClip) {
    MusicRecipe recipe = DefaultMusicRecipe();
    auto whole = Synth::Synthesize(recipe);
    ASSERT_TRUE(whole.ok());
    auto render = Synth::MusicRender::Start(recipe);
    ASSERT_TRUE(render.ok());
    int steps = 1;
    // Step returns true on the call that finishes, which the loop does not count, hence the start
    // at 1.
    while (!render->Step(4096))
        ++steps;
    PcmClip parts = render->Take();
    EXPECT_GT(steps, 10);
    EXPECT_TRUE(parts.loops);
    // Exact equality: where the work is cut must not change a single sample.
    EXPECT_EQ(parts.samples, whole->samples);

    std::vector<float> once = whole->samples;
    Mastering::MatchLoudness(once, 0.12f, 0.9f);
    // Works in place on parts.samples, a little per Step, so the vector must stay alive and
    // untouched until the loop ends.
    Mastering::LoudnessMatch match(parts.samples, 0.12f, 0.9f);
    steps = 1;
    while (!match.Step(100000))
        ++steps;
    EXPECT_GT(steps, 6);
    EXPECT_EQ(parts.samples, once);
}
