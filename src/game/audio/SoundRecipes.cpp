/*
 * Builds the synth recipes for the sound effects and the looping music as plain data; no audio is
 * produced here. Each effect has a small builder (the two toggles share one) that returns two or
 * three layers, a volume and a seed, and DefaultSoundRecipes lists the results by name in
 * SoundEffect order. Bass and Lead read one chord table on a common grid of steps, so they change
 * chord in the same bar; HiHat uses the grid alone. DefaultMusicRecipe joins the three tracks with
 * the tempo and the loop length.
 */
#include "game/audio/SoundRecipes.hpp"

namespace {

using W = Waveform;

// Note frequencies used below, Hz.
constexpr float kC6 = 1046.50f, kD6 = 1174.66f, kE6 = 1318.51f, kB6 = 1975.53f;
// Equal-tempered pitches, so they agree with the semitone steps of the arpeggios: kA5 raised by 7
// semitones is 880 * 1.498 = 1318.5, which is kE6.
constexpr float kE5 = 659.26f, kG5 = 783.99f, kA5 = 880.00f;
// ErrorBuzz also halves this, to 92.5 Hz, for its lower layer.
constexpr float kFs3 = 185.00f;

// Bright: a narrow square flicking up a fifth, with a sine sparkle an octave above.
SynthRecipe EatBit() {
    // Both layers sweep by the same ratio over the same sweepTime, which keeps the sine an octave
    // up all the way: 1318.51 to 1975.53 against 2637.02 to 3951.06. Change one sweep and the
    // other has to follow. The designated initialisers must also stay in the order in which
    // SynthLayer declares its members, or the code won't compile.
    return {.layers =
                {
                    SynthLayer{.waveform = W::Square,
                               .duty = 0.25f,
                               .frequency = kE6,
                               .sweepTo = kB6,
                               .sweepTime = 0.035f,
                               .envelope = {0.002f, 0.04f, 0.35f, 0.04f},
                               .lowPass = {9000.0f},
                               .volume = 0.5f,
                               .duration = 0.09f},
                    SynthLayer{.waveform = W::Sine,
                               .frequency = 2 * kE6,
                               .sweepTo = 2 * kB6,
                               .sweepTime = 0.035f,
                               .envelope = {0.002f, 0.03f, 0.2f, 0.03f},
                               .volume = 0.3f,
                               .duration = 0.07f},
                },
            .volume = 0.7f,
            .seed = 11};
}

// A chime climbing a major arpeggio, each step struck like a bell.
SynthRecipe EatEnergy() {
    // Steps are semitones above the layer's frequency. From kG5 they give about 784, 988, 1175,
    // 1568 and 1976 Hz; the sine layer starts at 2 * kG5 and so plays the same climb an octave
    // higher.
    const Arpeggio climb{{0, 4, 7, 12, 16}, 0.05f, false, 0.09f};
    Arpeggio bell = climb;
    // Only strike differs from the copy's source. Steps and step timing stay shared, so the two
    // layers change note together.
    bell.strike = 0.06f;
    return {.layers =
                {
                    SynthLayer{.waveform = W::Triangle,
                               .frequency = kG5,
                               .arpeggio = climb,
                               .envelope = {0.002f, 0.1f, 0.6f, 0.12f},
                               .volume = 0.7f,
                               .duration = 0.4f},
                    SynthLayer{.waveform = W::Sine,
                               .frequency = 2 * kG5,
                               .arpeggio = bell,
                               .envelope = {0.002f, 0.1f, 0.5f, 0.1f},
                               .volume = 0.35f,
                               .duration = 0.36f},
                },
            .volume = 0.75f,
            .seed = 12};
}

// Crunch: falling bites of coarse noise over a growl that drops two octaves.
SynthRecipe EatPlayer() {
    // The noise layer combines a sweep with a falling arpeggio, while the growl has the sweep
    // alone: 220 / 55 = 4, which is the two octaves. Neither layer gives a sweepTime, so both use
    // the SynthLayer default.
    return {.layers =
                {
                    SynthLayer{.waveform = W::Noise,
                               .frequency = 4000.0f,
                               .sweepTo = 900.0f,
                               .arpeggio = {{0, -2, -5, -9, -12}, 0.06f, false, 0.035f},
                               .envelope = {0.002f, 0.1f, 0.8f, 0.12f},
                               .lowPass = {6000.0f, 1500.0f, 1.2f},
                               .volume = 0.9f,
                               .duration = 0.42f},
                    SynthLayer{.waveform = W::Square,
                               .duty = 0.35f,
                               .frequency = 220.0f,
                               .sweepTo = 55.0f,
                               .envelope = {0.003f, 0.15f, 0.5f, 0.15f},
                               .lowPass = {1800.0f, 400.0f},
                               .noiseMix = 0.2f,
                               .volume = 0.45f,
                               .duration = 0.45f},
                },
            .volume = 0.58f,
            .seed = 13};
}

// Thud: a sine kick falling to almost nothing, a dull noise impact and a low body.
SynthRecipe Crash() {
    // The layers end one after another: noise at 0.2, body at 0.35, kick at 0.42. The impact
    // therefore marks only the front of the sound and the kick carries the tail. The kick's
    // sweepTime of 0.25 leaves 0.17 of its duration after the fall.
    return {.layers =
                {
                    SynthLayer{.waveform = W::Sine,
                               .frequency = 120.0f,
                               .sweepTo = 38.0f,
                               .sweepTime = 0.25f,
                               .envelope = {0.002f, 0.18f, 0.35f, 0.2f},
                               .volume = 0.9f,
                               .duration = 0.42f},
                    SynthLayer{.waveform = W::Noise,
                               .frequency = 3000.0f,
                               .envelope = {0.001f, 0.06f, 0.15f, 0.08f},
                               .lowPass = {1200.0f, 150.0f},
                               .volume = 0.5f,
                               .duration = 0.2f},
                    SynthLayer{.waveform = W::Triangle,
                               .frequency = 70.0f,
                               .sweepTo = 45.0f,
                               .envelope = {0.004f, 0.12f, 0.4f, 0.15f},
                               .volume = 0.4f,
                               .duration = 0.35f},
                },
            .volume = 0.57f,
            .seed = 14};
}

// Click: a quick downward tick with a touch of air.
SynthRecipe MainButton() {
    // The sine falls one octave, 1400 to 700, within 0.02 of its 0.045. The noise lasts just
    // 0.012, less than that fall, so the air is heard on the attack and not on the tail.
    return {.layers =
                {
                    SynthLayer{.waveform = W::Sine,
                               .frequency = 1400.0f,
                               .sweepTo = 700.0f,
                               .sweepTime = 0.02f,
                               .envelope = {0.001f, 0.02f, 0.0f, 0.01f},
                               .volume = 0.7f,
                               .duration = 0.045f},
                    SynthLayer{.waveform = W::Noise,
                               .frequency = 20000.0f,
                               .envelope = {0.0005f, 0.006f, 0.0f, 0.004f},
                               .lowPass = {5000.0f},
                               .volume = 0.35f,
                               .duration = 0.012f},
                },
            .volume = 0.7f,
            .seed = 15};
}

// Two soft square notes a fifth apart; up for on, down for off.
SynthRecipe Toggle(float base, std::vector<float> steps, uint32_t seed) {
    // The order of the steps decides the direction, and base is the pitch of step 0, not of the
    // first note heard. ToggleOn passes kA5 with {0, 7}: 880 then about 1318.5 Hz. ToggleOff
    // passes kE5 with {7, 0}: about 987.8 then 659.3 Hz. Both layers use the same notes, so the
    // sine at 2 * base stays an octave above the square.
    const Arpeggio notes{steps, 0.05f, false, 0.06f};
    return {.layers =
                {
                    SynthLayer{.waveform = W::Square,
                               .frequency = base,
                               .arpeggio = notes,
                               .envelope = {0.002f, 0.03f, 0.7f, 0.04f},
                               .lowPass = {4000.0f},
                               .volume = 0.55f,
                               .duration = 0.11f},
                    SynthLayer{.waveform = W::Sine,
                               .frequency = 2 * base,
                               .arpeggio = notes,
                               .envelope = {0.002f, 0.03f, 0.6f, 0.04f},
                               .volume = 0.2f,
                               .duration = 0.11f},
                },
            .volume = 0.7f,
            .seed = seed};
}

// Browsing: a short upward swish, softer than the main click.
SynthRecipe StoreButton() {
    // The sweep rises by a ratio of 1.5, a fifth, where MainButton falls an octave. Its noise
    // layer has volume 0.15 against MainButton's 0.35. Direction and air are what tell the two
    // clicks apart, so keep both in mind when retuning either.
    return {.layers =
                {
                    SynthLayer{.waveform = W::Triangle,
                               .frequency = 600.0f,
                               .sweepTo = 900.0f,
                               .envelope = {0.002f, 0.04f, 0.2f, 0.03f},
                               .lowPass = {3000.0f},
                               .volume = 0.6f,
                               .duration = 0.07f},
                    SynthLayer{.waveform = W::Noise,
                               .frequency = 20000.0f,
                               .envelope = {0.001f, 0.015f, 0.0f, 0.01f},
                               .lowPass = {3000.0f},
                               .volume = 0.15f,
                               .duration = 0.03f},
                },
            .volume = 0.7f,
            .seed = 18};
}

// Refusal: a low buzz dropping a minor third, doubled an octave below.
SynthRecipe ErrorBuzz() {
    // Shared by both layers so that they drop at the same moment and stay an octave apart: 185 to
    // about 155.6 Hz in the saw, 92.5 to about 77.8 Hz in the square.
    const Arpeggio drop{{0, -3}, 0.11f, false, 0.09f};
    return {.layers =
                {
                    SynthLayer{.waveform = W::Saw,
                               .frequency = kFs3,
                               .arpeggio = drop,
                               .envelope = {0.003f, 0.05f, 0.8f, 0.06f},
                               .lowPass = {1400.0f, 1400.0f, 1.0f},
                               .volume = 0.6f,
                               .duration = 0.24f},
                    SynthLayer{.waveform = W::Square,
                               .frequency = kFs3 / 2,
                               .arpeggio = drop,
                               .envelope = {0.003f, 0.05f, 0.8f, 0.06f},
                               .lowPass = {1000.0f},
                               .volume = 0.4f,
                               .duration = 0.24f},
                },
            .volume = 0.75f,
            .seed = 19};
}

// Purchase: a bright major run up to a shimmering top note, with a sparkle of noise.
SynthRecipe StorePurchase() {
    // From kC6 the run gives about 1046.5, 1318.5, 1568 and 2093 Hz. Unlike the other arpeggios
    // here it sets just the steps and their time; the remaining members keep their defaults.
    const Arpeggio run{{0, 4, 7, 12}, 0.055f};
    // The noise starts late, at 0.2, and ends at 0.2 + 0.35 = 0.55, level with the end of the sine
    // layer. Moving start without changing duration would shift that end too.
    return {.layers =
                {
                    SynthLayer{.waveform = W::Square,
                               .duty = 0.25f,
                               .frequency = kC6,
                               .arpeggio = run,
                               .vibrato = {7.0f, 0.25f, 0.22f},
                               .envelope = {0.002f, 0.05f, 0.6f, 0.25f},
                               .lowPass = {7000.0f},
                               .volume = 0.45f,
                               .duration = 0.6f},
                    SynthLayer{.waveform = W::Sine,
                               .frequency = 2 * kC6,
                               .arpeggio = run,
                               .envelope = {0.002f, 0.05f, 0.5f, 0.2f},
                               .volume = 0.25f,
                               .duration = 0.55f},
                    SynthLayer{.waveform = W::Noise,
                               .frequency = 12000.0f,
                               .envelope = {0.005f, 0.1f, 0.2f, 0.2f},
                               .lowPass = {12000.0f, 5000.0f},
                               .volume = 0.12f,
                               .start = 0.2f,
                               .duration = 0.35f},
                },
            .volume = 0.7f,
            .seed = 20};
}

// One tally tick, rising; the score screen raises the pitch of each next tick.
SynthRecipe Score() {
    // The end pitches are written out as numbers: 1568 is a fifth above kC6, and 3136 is twice
    // that. With the same sweepTime and linear curve in both layers, the sine remains an octave
    // above the square throughout, so the two pairs of pitches must change together.
    return {.layers =
                {
                    SynthLayer{.waveform = W::Square,
                               .frequency = kC6,
                               .sweepTo = 1568.0f,
                               .sweepTime = 0.04f,
                               .sweepCurve = SweepCurve::Linear,
                               .envelope = {0.001f, 0.02f, 0.4f, 0.025f},
                               .lowPass = {5000.0f},
                               .volume = 0.5f,
                               .duration = 0.055f},
                    SynthLayer{.waveform = W::Sine,
                               .frequency = 2 * kC6,
                               .sweepTo = 3136.0f,
                               .sweepTime = 0.04f,
                               .sweepCurve = SweepCurve::Linear,
                               .envelope = {0.001f, 0.02f, 0.3f, 0.025f},
                               .volume = 0.2f,
                               .duration = 0.05f},
                },
            .volume = 0.7f,
            .seed = 21};
}

// Payout blip: an octave leap, round and bell-like.
SynthRecipe RewardBlip() {
    // The triangle leaps from 1174.66 to 2349.32 Hz and the sine from 2349.32 to 4698.64 Hz, so
    // the sine opens on the pitch where the triangle lands.
    const Arpeggio leap{{0, 12}, 0.04f, false, 0.06f};
    return {.layers =
                {
                    SynthLayer{.waveform = W::Triangle,
                               .frequency = kD6,
                               .arpeggio = leap,
                               .envelope = {0.002f, 0.04f, 0.6f, 0.05f},
                               .volume = 0.7f,
                               .duration = 0.12f},
                    SynthLayer{.waveform = W::Sine,
                               .frequency = 2 * kD6,
                               .arpeggio = leap,
                               .envelope = {0.002f, 0.04f, 0.5f, 0.05f},
                               .volume = 0.25f,
                               .duration = 0.12f},
                },
            .volume = 0.7f,
            .seed = 22};
}

// Music ---------------------------------------------------------------------------------------

constexpr int kStepsPerBar = 16;
// Also the size of kChords. A larger value without new chord rows would leave the extra bars
// zero-filled, with every key at 0; a smaller one fails to compile until rows are removed.
constexpr int kBars = 8;

// One bar of harmony. Lead picks from tones by index, so the entries of its figures must stay
// within 0 to 3.
struct Chord {
    int bass;     // MIDI key of the bass root
    int tones[4]; // lead chord tones, low to high
};

// Am F C G | Am F Dm E: the closing E leads back into the opening Am.
constexpr Chord kChords[kBars] = {
    {45, {69, 72, 76, 81}}, {41, {65, 69, 72, 77}}, {48, {67, 72, 76, 79}}, {43, {67, 71, 74, 79}},
    {45, {69, 72, 76, 81}}, {41, {65, 69, 72, 77}}, {50, {65, 69, 74, 77}}, {40, {68, 71, 76, 80}},
};

// Writes eight notes a bar, one every second step. A note holds its step counted from the start of
// the loop, then its length, its MIDI key and its accent. In bar 1 (bass 41), i = 6 lands on step
// 1 * 16 + 12 = 28 with key 41 + 7 = 48.
MusicTrack Bass() {
    MusicTrack track;
    // Frequency and duration are left out because each note brings its own key and timing.
    track.voice = SynthLayer{.waveform = W::Saw,
                             .envelope = {0.003f, 0.12f, 0.45f, 0.04f},
                             .lowPass = {700.0f, 700.0f, 1.5f},
                             .volume = 0.55f};
    // Driving eighths: root, root, octave, root, root, octave, fifth, octave.
    const int offsets[8] = {0, 0, 12, 0, 0, 12, 7, 12};
    // Even i falls on a beat, since a beat is 4 steps and i advances by 2; those notes get 1.0 and
    // the ones between them 0.8.
    for (int bar = 0; bar < kBars; ++bar)
        for (int i = 0; i < 8; ++i)
            track.notes.push_back({float(bar * kStepsPerBar + 2 * i), 1.6f,
                                   kChords[bar].bass + offsets[i], i % 2 ? 0.8f : 1.0f});
    return track;
}

// Plays the bar's chord as a broken figure of eighths. Bar 0 gives the keys 69, 72, 76, 72, 81,
// 76, 72, 76. The last bar keeps its first four eighths and fills the rest with eight sixteenths.
MusicTrack Lead() {
    MusicTrack track;
    track.voice = SynthLayer{.waveform = W::Square,
                             .vibrato = {5.0f, 0.1f, 0.1f},
                             .envelope = {0.004f, 0.1f, 0.5f, 0.08f},
                             .lowPass = {2400.0f, 2400.0f, 1.0f},
                             .volume = 0.3f};
    // Eighth-note arpeggios; the second half turns the figure round and ends on a run.
    const int firstHalf[8] = {0, 1, 2, 1, 3, 2, 1, 2};
    // Indexes into Chord::tones, like firstHalf, and not semitones or keys.
    const int secondHalf[8] = {0, 2, 1, 3, 2, 1, 3, 2};
    for (int bar = 0; bar < kBars; ++bar) {
        // Bars 0 to 3 use the first figure and bars 4 to 7 the second, matching the two four-chord
        // phrases of kChords.
        const int* figure = bar < kBars / 2 ? firstHalf : secondHalf;
        const bool run = bar == kBars - 1;
        for (int i = 0; i < 8; ++i) {
            float step = float(bar * kStepsPerBar + 2 * i);
            int key = kChords[bar].tones[figure[i]];
            // In bar 7, i = 4 to 7 maps to tones 0 to 3: 68, 71, 76, 80.
            if (run && i >= 4) {
                // Two sixteenths per eighth, climbing into the loop's first bar.
                int low = kChords[bar].tones[(i - 4) % 4];
                // Each tone is followed one step later by its octave: 68 and 80 on steps 120 and
                // 121, up to 80 and 92 on steps 126 and 127. Step 127 is the last of the 128-step
                // loop, so the run leads into the repeat without a gap.
                track.notes.push_back({step, 0.8f, low, 0.7f});
                track.notes.push_back({step + 1, 0.8f, low + 12, 0.7f});
                // Skips the ordinary eighth, which would otherwise sound on top of the run.
                continue;
            }
            // The accent falls on i = 0 and i = 4, the first and third beats of the bar.
            track.notes.push_back({step, 1.7f, key, i % 4 == 0 ? 1.0f : 0.75f});
        }
    }
    return track;
}

// Uses no chords: the key is the same for every hit, so the pattern comes from the accent alone.
MusicTrack HiHat() {
    MusicTrack track;
    track.voice = SynthLayer{.waveform = W::Noise,
                             .frequency = 20000.0f,
                             .envelope = {0.001f, 0.03f, 0.0f, 0.02f},
                             .lowPass = {14000.0f},
                             .volume = 0.22f};
    // Every eighth, off-beats accented.
    for (int step = 0; step < kBars * kStepsPerBar; step += 2) {
        // A beat is 4 steps, so steps 0, 4 and 8 are on the beat and get 0.45, while 2, 6 and 10
        // lie halfway between and get 1.0.
        bool offBeat = step % 4 == 2;
        track.notes.push_back({float(step), 0.25f, 69, offBeat ? 1.0f : 0.45f});
    }
    return track;
}

} // namespace

// A new effect has to be added at the same index here, in the enum and in the SoundEffectName
// table, and kSoundEffectCount raised with them. The names are repeated by hand and must match
// that table's spelling. Seeds run from 11 to 22, the effect's value plus 11, so no two effects
// share one.
std::vector<SoundRecipe> DefaultSoundRecipes() {
    return {
        {"EatBit", EatBit()},
        {"EatEnergy", EatEnergy()},
        {"EatPlayer", EatPlayer()},
        {"Crash", Crash()},
        {"MainButton", MainButton()},
        {"ToggleOn", Toggle(kA5, {0, 7}, 16)},
        {"ToggleOff", Toggle(kE5, {7, 0}, 17)},
        {"StoreButton", StoreButton()},
        {"Error", ErrorBuzz()},
        {"StorePurchase", StorePurchase()},
        {"Score", Score()},
        {"RewardBlip", RewardBlip()},
    };
}

// Builds the tracks anew on each call, so the caller may change the result freely.
MusicRecipe DefaultMusicRecipe() {
    MusicRecipe music;
    music.tempo = 124.0f;
    // With 16 steps to the bar this makes four beats a bar. The accents in Bass, Lead and HiHat
    // assume it, so it can't change alone.
    music.stepsPerBeat = 4;
    // 8 * 16 = 128 steps, or 32 beats: about 15.5 seconds at 124 beats a minute. Taken from the
    // constants the tracks use, so the loop length follows a change in the number of bars.
    music.loopSteps = kBars * kStepsPerBar;
    music.tracks = {Bass(), Lead(), HiHat()};
    music.volume = 0.7f;
    music.seed = 7;
    return music;
}
