/*
 * Renders recipes into mono float clips: the recipe is checked first, then each layer or note is
 * added into the sample buffer by RenderLayer, and Limit scales the finished mix. Effects are
 * rendered in one call, while music goes through MusicRender, whose Start, repeated Step and final
 * Take let the work be spread out. A single random generator, seeded from the recipe, runs through
 * all layers or notes in order, so their order is part of the sound.
 */
#include "engine/audio/Synth.hpp"

#include "engine/Random.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double kTwoPi = 6.283185307179586;
// At 44100 Hz this is an update about every 0.36 ms, which spares the costly exp2, pow and tan
// calls on the samples between.
constexpr int kControlBlock = 16;       // samples between updates of pitch and cutoff
constexpr float kStrikeAttack = 0.003f; // seconds; rise of each arpeggio strike
constexpr float kMaxFrequency = 24000.0f;

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

// Collects the first range error, prefixed with where it was found.
class RangeCheck {
  public:
    explicit RangeCheck(std::string where) : where_(std::move(where)) {}
    void In(const char* name, float v, float lo, float hi) {
        // Written as a negated "inside" test so that NaN, which fails both comparisons, is
        // reported as well.
        if (error_.empty() && !(v >= lo && v <= hi))
            error_ =
                where_ + name + " " + Number(v) + " is outside " + Number(lo) + ".." + Number(hi);
    }
    // 0 switches the feature off; anything else must lie in the range.
    void OffOrIn(const char* name, float v, float lo, float hi) {
        if (v != 0.0f) In(name, v, lo, hi);
    }
    void Fail(std::string message) {
        if (error_.empty()) error_ = where_ + message;
    }
    Result<void> Outcome() const {
        if (error_.empty()) return {};
        return MakeError(error_);
    }

  private:
    std::string where_;
    std::string error_;
};

// Checks a layer; music voices take their timing from the notes.
Result<void> CheckLayer(const SynthLayer& l, const std::string& where, bool timed) {
    // Every check runs, but c keeps just the first failure, so the order here decides which error
    // is told.
    RangeCheck c(where);
    c.In("duty", l.duty, 0.05f, 0.95f);
    c.In("frequency", l.frequency, 1.0f, kMaxFrequency);
    c.OffOrIn("sweepTo", l.sweepTo, 1.0f, kMaxFrequency);
    c.In("sweepTime", l.sweepTime, 0.0f, Synth::kMaxEffectSeconds);
    c.In("attack", l.envelope.attack, 0.0f, Synth::kMaxEffectSeconds);
    c.In("decay", l.envelope.decay, 0.0f, Synth::kMaxEffectSeconds);
    c.In("sustain", l.envelope.sustain, 0.0f, 1.0f);
    c.In("release", l.envelope.release, 0.0f, Synth::kMaxEffectSeconds);
    if (!l.arpeggio.steps.empty()) {
        c.In("arpeggio stepTime", l.arpeggio.stepTime, 0.005f, Synth::kMaxEffectSeconds);
        c.In("arpeggio strike", l.arpeggio.strike, 0.0f, Synth::kMaxEffectSeconds);
        for (float step : l.arpeggio.steps)
            c.In("arpeggio step", step, -48.0f, 48.0f);
    }
    c.In("vibrato rate", l.vibrato.rate, 0.0f, 50.0f);
    c.In("vibrato depth", l.vibrato.depth, 0.0f, 12.0f);
    c.In("vibrato delay", l.vibrato.delay, 0.0f, Synth::kMaxEffectSeconds);
    c.OffOrIn("lowPass cutoff", l.lowPass.cutoff, 20.0f, 20000.0f);
    c.OffOrIn("lowPass cutoffEnd", l.lowPass.cutoffEnd, 20.0f, 20000.0f);
    c.In("lowPass resonance", l.lowPass.resonance, 0.5f, 10.0f);
    c.In("noiseMix", l.noiseMix, 0.0f, 1.0f);
    c.In("volume", l.volume, 0.0f, 1.0f);
    if (timed) {
        c.In("start", l.start, 0.0f, Synth::kMaxEffectSeconds);
        c.In("duration", l.duration, 0.001f, Synth::kMaxEffectSeconds);
        // Each may be within its own range while the sum is not, so the end of the layer is
        // checked apart.
        if (l.start + l.duration > Synth::kMaxEffectSeconds)
            c.Fail("start + duration " + Number(l.start + l.duration) + " is over " +
                   Number(Synth::kMaxEffectSeconds) + " s");
    }
    return c.Outcome();
}

// Smooths a waveform's jump over one sample on either side of it, which lowers aliasing. t is the
// phase since the jump in 0..1 and dt the phase per sample; further away the correction is 0. With
// dt 0.1, t 0.05 gives 0.5 + 0.5 - 0.25 - 1 = -0.25, and t 0.95 gives +0.25.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Turns a pitch offset into a frequency factor: 12 gives 2, -12 gives 0.5.
float Semitones(float semitones) {
    return std::exp2(semitones / 12.0f);
}

// Level of the ADSR envelope at time t of a layer lasting duration.
class EnvelopeShape {
  public:
    // The release is counted back from the end: one of 0.3 s in a layer of 1 s starts at 0.7 s.
    // Attack and release get at least kMinFade, so that neither end of a layer clicks.
    EnvelopeShape(const Envelope& e, float duration)
        : attack_(std::max(e.attack, Synth::kMinFade)), decay_(e.decay), sustain_(e.sustain),
          releaseStart_(duration - std::clamp(e.release, Synth::kMinFade, duration)),
          perAttack_(1.0f / attack_), perDecay_(decay_ > 0.0f ? 1.0f / decay_ : 0.0f),
          perRelease_(1.0f / std::clamp(e.release, Synth::kMinFade, duration)) {
        // The release may begin before the attack or decay is over; it falls from the level
        // reached there, so there is no jump.
        releaseLevel_ = Hold(releaseStart_);
    }
    float At(float t) const {
        if (t < releaseStart_) return Hold(t);
        // The fall is quadratic: halfway through the release a quarter of releaseLevel_ is left.
        float x = 1.0f - std::min((t - releaseStart_) * perRelease_, 1.0f);
        return releaseLevel_ * x * x;
    }

  private:
    // Attack, decay and sustain, before any release.
    float Hold(float t) const {
        if (t < attack_) return t * perAttack_;
        t -= attack_;
        if (t < decay_) {
            // Also quadratic: with sustain 0.5, the level halfway through the decay is 0.5 + 0.5 *
            // 0.25 = 0.625.
            float x = 1.0f - t * perDecay_;
            return sustain_ + (1.0f - sustain_) * x * x;
        }
        return sustain_;
    }
    // The order of these members matters, since perAttack_ and perDecay_ are initialized from
    // attack_ and decay_.
    float attack_, decay_, sustain_, releaseStart_;
    float perAttack_, perDecay_, perRelease_; // reciprocals: no division per sample
    float releaseLevel_ = 0.0f;
};

// Resonant low-pass (topology-preserving state-variable form): stable while the cutoff moves.
class LowPassFilter {
  public:
    void Set(float cutoff, float q, int sampleRate) {
        // The tangent below runs to infinity at half the sample rate, so the cutoff stops short of
        // it: at 22050 Hz it is held to 9922.5 Hz.
        cutoff = std::min(cutoff, 0.45f * float(sampleRate));
        float g = std::tan(float(kTwoPi / 2) * cutoff / float(sampleRate));
        float k = 1.0f / q;
        a1_ = 1.0f / (1.0f + g * (g + k));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    float Process(float in) {
        float v3 = in - ic2_;
        float v1 = a1_ * ic1_ + a2_ * v3;
        float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        // ic1_ and ic2_ carry the signal's history from sample to sample. Set leaves them alone,
        // so a moving cutoff does not interrupt the sound.
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return v2;
    }

  private:
    float a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// Renders one layer, adding it into out (which holds at least its duration). freqScale
// moves the whole layer in pitch (music notes).
void RenderLayer(const SynthLayer& l, float freqScale, float gain, int sampleRate, Pcg32& rng,
                 float* out, size_t count) {
    const float rate = float(sampleRate);
    const float duration = float(count) / rate;
    // The release ends on the last sample, so the layer ends in silence.
    const EnvelopeShape envelope(l.envelope, float(count - 1) / rate);
    const float sweepTime = l.sweepTime > 0.0f ? l.sweepTime : duration;
    const bool filtered = l.lowPass.cutoff > 0.0f;
    const float cutoffEnd = l.lowPass.cutoffEnd > 0.0f ? l.lowPass.cutoffEnd : l.lowPass.cutoff;
    const bool cutoffMoves = filtered && cutoffEnd != l.lowPass.cutoff;
    const Arpeggio& arp = l.arpeggio;
    const bool striking = !arp.steps.empty() && arp.strike > 0.0f;
    const float strikeRise = 1.0f / (kStrikeAttack * rate);
    // Factor per sample that brings a strike down to 1/e, about 0.37, after arp.strike seconds.
    const float strikeFall = striking ? std::exp(-1.0f / (arp.strike * rate)) : 1.0f;

    LowPassFilter filter;
    if (filtered) filter.Set(l.lowPass.cutoff, l.lowPass.resonance, sampleRate);
    const float secondsPerSample = 1.0f / rate;
    double phase = l.waveform == Waveform::Saw ? 0.5 : 0.0; // saw starts at zero there
    double increment = 0.0;
    // Drawn for every waveform, not only noise, so each layer uses up at least one number;
    // skipping it would change the random values of later layers.
    float held = rng.Range(-1.0f, 1.0f); // sample-and-hold noise value
    float strike = 0.0f;
    bool rising = true;
    // Matches no real step, so the first one counts as new.
    size_t lastStep = size_t(-1);

    for (size_t i = 0; i < count; ++i) {
        const float t = float(i) * secondsPerSample;
        // True for sample 0 as well, which sets increment before its first use.
        if (i % kControlBlock == 0) {
            float f = l.frequency;
            if (l.sweepTo > 0.0f) {
                float x = std::min(t / sweepTime, 1.0f);
                // The curved sweep moves by equal ratios: from 200 to 800 Hz it is at 400 halfway,
                // where the linear one is at 500.
                f = l.sweepCurve == SweepCurve::Linear
                        ? l.frequency + (l.sweepTo - l.frequency) * x
                        : l.frequency * std::pow(l.sweepTo / l.frequency, x);
            }
            if (!arp.steps.empty()) {
                // With three steps of 0.1 s, t = 0.35 gives step 3, which wraps to 0 when looping
                // and otherwise stays on 2.
                size_t step = size_t(t / arp.stepTime);
                step = arp.loop ? step % arp.steps.size() : std::min(step, arp.steps.size() - 1);
                f *= Semitones(arp.steps[step]);
                if (step != lastStep) {
                    // Only a change of step strikes again, so a loop of one step strikes once.
                    // strike itself is not reset: the new rise starts from the level left over,
                    // without a click.
                    lastStep = step;
                    rising = true;
                }
            }
            if (l.vibrato.depth > 0.0f && t > l.vibrato.delay)
                f *= Semitones(l.vibrato.depth *
                               float(std::sin(kTwoPi * l.vibrato.rate * (t - l.vibrato.delay))));
            // Cycles per sample. freqScale comes in after the sweep, arpeggio and vibrato, so a
            // music note keeps their intervals at any pitch.
            increment = double(f * freqScale) / rate;
            if (cutoffMoves) {
                float x = t / duration;
                float cutoff = l.lowPass.cutoff * std::pow(cutoffEnd / l.lowPass.cutoff, x);
                filter.Set(cutoff, l.lowPass.resonance, sampleRate);
            }
        }

        // Beyond half a cycle per sample the two smoothed zones of PolyBlep would overlap; only
        // the correction is capped, not the pitch.
        const double dt = std::min(increment, 0.5);
        float v = 0.0f;
        switch (l.waveform) {
        case Waveform::Sine:
            v = float(std::sin(kTwoPi * phase));
            break;
        case Waveform::Square: {
            double naive = phase < l.duty ? 1.0 : -1.0;
            // Phase counted from the falling edge and wrapped into 0..1, as PolyBlep expects: with
            // duty 0.25, phase 0.1 becomes 0.85 and phase 0.25 becomes 0.
            double fall = phase < l.duty ? phase + 1.0 - l.duty : phase - l.duty;
            // Minus the mean of an uneven square, so there is no DC offset.
            v = float(naive + PolyBlep(phase, dt) - PolyBlep(fall, dt) - (2.0 * l.duty - 1.0));
            break;
        }
        case Waveform::Triangle:
            // Needs no PolyBlep, as its value never jumps, only its slope.
            v = float(4.0 * std::fabs(phase - 0.5) - 1.0);
            break;
        case Waveform::Saw:
            // The correction is subtracted because the saw drops at the wrap, from 1 to -1.
            v = float(2.0 * phase - 1.0 - PolyBlep(phase, dt));
            break;
        case Waveform::Noise:
            // Held until the phase wraps, so the frequency sets how coarse the noise is: 4410 Hz
            // at 44100 Hz keeps each value for about ten samples.
            v = held;
            break;
        }
        // A blend, not a sum: 0.25 leaves three quarters of the wave and one quarter noise, so the
        // level stays in bounds.
        if (l.noiseMix > 0.0f) v += (rng.Range(-1.0f, 1.0f) - v) * l.noiseMix;

        phase += increment;
        if (phase >= 1.0) {
            // Floor rather than minus 1, since a high note or arpeggio step can advance more than
            // one whole cycle per sample.
            phase -= std::floor(phase);
            if (l.waveform == Waveform::Noise) held = rng.Range(-1.0f, 1.0f);
        }

        // Filtered before the envelope, so any ringing of the filter fades out with the layer.
        if (filtered) v = filter.Process(v);
        float level = envelope.At(t);
        if (striking) {
            if (rising) {
                strike += strikeRise;
                if (strike >= 1.0f) {
                    strike = 1.0f;
                    rising = false;
                }
            } else {
                strike *= strikeFall;
            }
            level *= strike;
        }
        out[i] += v * level * gain;
    }
}

// Scales the clip down when its peak is over the limit.
void Limit(std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    // Quieter clips are left as they are, not raised; a silent one leaves here too, before the
    // division by its peak.
    if (peak <= Synth::kPeakLimit) return;
    float scale = Synth::kPeakLimit / peak;
    for (float& s : samples)
        s *= scale;
}

Result<void> CheckRate(int sampleRate) {
    if (sampleRate < PcmClip::kMinSampleRate || sampleRate > PcmClip::kMaxSampleRate)
        return MakeError("synth sample rate " + std::to_string(sampleRate) + " Hz is outside " +
                         std::to_string(PcmClip::kMinSampleRate) + ".." +
                         std::to_string(PcmClip::kMaxSampleRate));
    return {};
}

} // namespace

namespace Synth {

float KeyFrequency(float key) {
    // Key 69 is 440 Hz and 12 keys make an octave: 81 gives 880 Hz, 60 about 261.6 Hz.
    return 440.0f * std::exp2((key - 69.0f) / 12.0f);
}

Result<void> Check(const SynthRecipe& recipe) {
    if (recipe.layers.empty()) return MakeError("sound recipe has no layers");
    if (recipe.layers.size() > kMaxLayers)
        return MakeError("sound recipe has " + std::to_string(recipe.layers.size()) +
                         " layers; at most " + std::to_string(kMaxLayers));
    RangeCheck c("sound recipe ");
    c.In("volume", recipe.volume, 0.0f, 1.0f);
    if (auto r = c.Outcome(); !r) return r;
    for (size_t i = 0; i < recipe.layers.size(); ++i)
        if (auto r = CheckLayer(recipe.layers[i], "layer " + std::to_string(i) + ": ", true); !r)
            return r;
    return {};
}

Result<void> Check(const MusicRecipe& recipe) {
    RangeCheck c("music ");
    c.In("tempo", recipe.tempo, 30.0f, 300.0f);
    c.In("stepsPerBeat", float(recipe.stepsPerBeat), 1.0f, 16.0f);
    c.In("loopSteps", float(recipe.loopSteps), 1.0f, 4096.0f);
    c.In("volume", recipe.volume, 0.0f, 1.0f);
    if (auto r = c.Outcome(); !r) return r;
    if (recipe.LoopSeconds() > kMaxMusicSeconds)
        return MakeError("music loop of " + Number(recipe.LoopSeconds()) + " s is over " +
                         Number(kMaxMusicSeconds) + " s");
    for (size_t t = 0; t < recipe.tracks.size(); ++t) {
        const MusicTrack& track = recipe.tracks[t];
        std::string where = "music track " + std::to_string(t) + ": ";
        // Untimed, because the voice's start and duration are not used: MusicRender takes both
        // from the notes.
        if (auto r = CheckLayer(track.voice, where, false); !r) return r;
        for (size_t n = 0; n < track.notes.size(); ++n) {
            const MusicNote& note = track.notes[n];
            RangeCheck nc(where + "note " + std::to_string(n) + ": ");
            // A note must begin before the loop ends: with 16 steps the last position allowed is
            // 15.999.
            nc.In("step", note.step, 0.0f, float(recipe.loopSteps) - 0.001f);
            nc.In("length", note.length, 0.01f, float(recipe.loopSteps));
            nc.In("key", float(note.key), 12.0f, 120.0f);
            nc.In("velocity", note.velocity, 0.0f, 1.0f);
            if (auto r = nc.Outcome(); !r) return r;
        }
    }
    return {};
}

Result<PcmClip> Synthesize(const SynthRecipe& recipe, int sampleRate) {
    if (auto r = CheckRate(sampleRate); !r) return MakeError(r.error());
    if (auto r = Check(recipe); !r) return MakeError(r.error());
    PcmClip clip;
    clip.sampleRate = sampleRate;
    // The clip ends with its latest layer: 0 + 0.5 s and 0.3 + 0.4 s make 0.7 s, or 30870 samples
    // at 44100 Hz.
    float seconds = 0.0f;
    for (const SynthLayer& l : recipe.layers)
        seconds = std::max(seconds, l.start + l.duration);
    clip.samples.assign(size_t(std::lround(seconds * sampleRate)), 0.0f);

    Pcg32 rng(recipe.seed);
    for (const SynthLayer& l : recipe.layers) {
        // Start, duration and total are rounded separately and may disagree by a sample, so both
        // begin and count are held inside the buffer.
        size_t begin = std::min(size_t(std::lround(l.start * sampleRate)), clip.samples.size());
        size_t count =
            std::min(size_t(std::lround(l.duration * sampleRate)), clip.samples.size() - begin);
        if (count == 0) continue;
        RenderLayer(l, 1.0f, l.volume * recipe.volume, sampleRate, rng, clip.samples.data() + begin,
                    count);
    }
    Limit(clip.samples);
    return clip;
}

Result<PcmClip> Synthesize(const MusicRecipe& recipe, int sampleRate) {
    auto render = MusicRender::Start(recipe, sampleRate);
    if (!render) return MakeError(render.error());
    // The largest size_t is a budget that rendering does not reach, so the notes are all made in
    // one go.
    while (!render->Step(size_t(-1))) {
    }
    return render->Take();
}

Result<MusicRender> MusicRender::Start(MusicRecipe recipe, int sampleRate) {
    if (auto r = CheckRate(sampleRate); !r) return MakeError(r.error());
    if (auto r = Check(recipe); !r) return MakeError(r.error());
    MusicRender render;
    render.clip_.sampleRate = sampleRate;
    render.clip_.loops = true;
    // Kept fractional so rounding errors don't add up along the loop: a step of 0.125 s at 44100
    // Hz is 5512.5 samples.
    render.stepSamples_ = double(sampleRate) * recipe.StepSeconds();
    render.clip_.samples.assign(size_t(std::llround(render.stepSamples_ * recipe.loopSteps)), 0.0f);
    render.rng_ = Pcg32(recipe.seed);
    // Moved last, as the lines above still read recipe.
    render.recipe_ = std::move(recipe);
    return render;
}

// Renders whole notes until about the given number of samples is done, and answers true once the
// clip is complete. A note is not split, so a call can overrun by most of one; track_ and note_
// remember where to go on.
bool MusicRender::Step(size_t samples) {
    const size_t loop = clip_.samples.size();
    const int sampleRate = clip_.sampleRate;
    size_t done = 0;
    // The notes, track by track, in the order of the recipe (they share one noise source).
    while (track_ < recipe_.tracks.size() && done < samples) {
        const MusicTrack& track = recipe_.tracks[track_];
        if (note_ == track.notes.size()) {
            ++track_;
            note_ = 0;
            continue;
        }
        const SynthLayer& voice = track.voice;
        const MusicNote& n = track.notes[note_++];
        // Rounding can push a note at the very end onto loop itself, one past the last sample.
        size_t begin = std::min(size_t(std::llround(n.step * stepSamples_)), loop - 1);
        // The release is added to the note's length, so the key is held for its full time and
        // fades afterwards.
        size_t count = size_t(std::llround(
            n.length * stepSamples_ + std::max(voice.envelope.release, kMinFade) * sampleRate));
        count = std::min(count, loop); // a tail longer than the loop would fold onto itself
        scratch_.assign(count, 0.0f);
        // The voice is written at its own frequency and shifted to the key: a 220 Hz voice playing
        // key 69 gets a scale of 2.
        float scale = KeyFrequency(float(n.key)) / voice.frequency;
        RenderLayer(voice, scale, voice.volume * n.velocity * recipe_.volume, sampleRate, rng_,
                    scratch_.data(), count);
        // Whatever runs past the loop's end folds onto its start.
        size_t first = std::min(count, loop - begin);
        float* out = clip_.samples.data();
        for (size_t i = 0; i < first; ++i)
            out[begin + i] += scratch_[i];
        for (size_t i = first; i < count; ++i)
            out[i - first] += scratch_[i];
        done += count;
    }
    if (track_ < recipe_.tracks.size()) return false;
    // Limiting waits for the last note because the peak is known only for the whole mix; the flag
    // spares later calls another scan.
    if (!limited_) {
        Limit(clip_.samples);
        limited_ = true;
    }
    return true;
}

PcmClip MusicRender::Take() {
    // Call once, after Step has answered true: before that the mix is incomplete and not yet
    // limited, and afterwards clip_ has been moved away.
    return std::move(clip_);
}

} // namespace Synth
