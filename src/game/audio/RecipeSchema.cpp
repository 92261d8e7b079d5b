/*
 * Ties the fields of effect and music recipes to a Schema, with the ranges and checks their values
 * must meet. DescribeRecipe and DescribeMusic are the ways in, and both pass their layers to
 * DescribeLayer, which refuses some fields when the layer is a music voice. Many limits bound the
 * length or the number of parts, because sounds are rendered whole. Order matters in
 * DescribeMusic, where later checks compute with the tempo and stepsPerBeat read before them.
 */
#include "game/audio/RecipeSchema.hpp"

#include "engine/audio/SynthRecipe.hpp"
#include "engine/scenedata/Schema.hpp"

namespace {
namespace {
// Every time in a recipe is at most this: a sound is rendered whole into memory.
constexpr float kLongestSound = 60.0f; // seconds
} // namespace

// A music voice sounds each note at the note's key, place and length.
constexpr std::string_view kFromTheNote = "comes from each note in a voice: leave it out";

// Serves both kinds of layer: voice is true for a music track, whose notes supply the key, place
// and length, and false for an effect, which states them itself.
void DescribeLayer(Schema& s, SynthLayer& l, bool voice) {
    const bool noteTimed = !voice;
    // In a voice the frequency is only where the sweep's end is measured from.
    const bool pitched = !voice || s.Has("sweepTo");
    s.Enum("waveform", l.waveform,
           {{"Sine", Waveform::Sine},
            {"Square", Waveform::Square},
            {"Triangle", Waveform::Triangle},
            {"Saw", Waveform::Saw},
            {"Noise", Waveform::Noise}});
    // Kept off 0 and 1, where a pulse wave would be flat and silent.
    s.Field("duty", l.duty).Between(0.05f, 0.95f);
    // The check ignores the value and looks only at the context: a voice may give a frequency
    // together with sweepTo, but not alone. It refers to locals of this function, so it has to run
    // before the function returns.
    s.Field("frequency", l.frequency)
        .Between(1.0f, 20000.0f)
        .Check([&](float) { return pitched; }, kFromTheNote);
    s.Field("sweepTo", l.sweepTo).Between(0.0f, 20000.0f);
    s.Field("sweepTime", l.sweepTime).Between(0.0f, kLongestSound);
    s.Enum("sweepCurve", l.sweepCurve,
           {{"Linear", SweepCurve::Linear}, {"Exponential", SweepCurve::Exponential}});
    s.Table("arpeggio", [&](Schema& a) {
        a.Field("steps", l.arpeggio.steps).Between(-48.0f, 48.0f);
        // Zero is refused here, though the sweep, delay and envelope times accept it: an arpeggio
        // step has to last some time.
        a.Field("stepTime", l.arpeggio.stepTime).Positive().Max(kLongestSound);
        a.Field("loop", l.arpeggio.loop);
        a.Field("strike", l.arpeggio.strike).Between(0.0f, kLongestSound);
    });
    s.Table("vibrato", [&](Schema& v) {
        v.Field("rate", l.vibrato.rate).Between(0.0f, 1000.0f);
        v.Field("depth", l.vibrato.depth).Between(0.0f, 12.0f);
        v.Field("delay", l.vibrato.delay).Between(0.0f, kLongestSound);
    });
    // Attack, decay and release are times in seconds, while sustain is a level from 0 to 1. Each
    // is checked by itself, not their sum.
    s.Table("envelope", [&](Schema& e) {
        e.Field("attack", l.envelope.attack).Between(0.0f, kLongestSound);
        e.Field("decay", l.envelope.decay).Between(0.0f, kLongestSound);
        e.Field("sustain", l.envelope.sustain).Between(0.0f, 1.0f);
        e.Field("release", l.envelope.release).Between(0.0f, kLongestSound);
    });
    s.Table("lowPass", [&](Schema& f) {
        f.Field("cutoff", l.lowPass.cutoff).Between(0.0f, 20000.0f);
        f.Field("cutoffEnd", l.lowPass.cutoffEnd).Between(0.0f, 20000.0f);
        f.Field("resonance", l.lowPass.resonance).Between(0.5f, 10.0f);
    });
    s.Field("noiseMix", l.noiseMix).Between(0.0f, 1.0f);
    s.Field("volume", l.volume).Between(0.0f, 1.0f);
    s.Field("start", l.start)
        .Between(0.0f, kLongestSound)
        .Check([&](float) { return noteTimed; }, kFromTheNote);
    // Start and duration are bounded separately, so an effect layer may end as late as 120
    // seconds.
    s.Field("duration", l.duration)
        .Positive()
        .Max(kLongestSound)
        .Check([&](float) { return noteTimed; }, kFromTheNote);
}
} // namespace

void DescribeRecipe(Schema& s, SynthRecipe& r) {
    s.Field("volume", r.volume).Between(0.0f, 1.0f);
    // Read through a wider signed type so that -1 or 4294967296 is seen as out of range instead of
    // wrapping into a valid seed. It starts from the present seed, which is then what gets written
    // back if the field changes nothing.
    int64_t seed = r.seed;
    s.Field("seed", seed).Between(int64_t(0), int64_t(UINT32_MAX));
    r.seed = uint32_t(seed);
    s.Field("layers", r.layers, [](Schema& ls, SynthLayer& l) { DescribeLayer(ls, l, false); })
        .Check([](const std::vector<SynthLayer>& l) { return l.size() <= 16; },
               "must have at most 16 layers");
}

void DescribeMusic(Schema& s, MusicRecipe& m) {
    // Tempo and stepsPerBeat come first because the length checks below divide by their product;
    // their lower bounds of 20 and 1 keep it above zero.
    s.Field("tempo", m.tempo).Between(20.0f, 400.0f);
    s.Field("stepsPerBeat", m.stepsPerBeat).Between(1, 16);
    // The loop is rendered whole: it must stay a loop of seconds, not of hours.
    s.Field("loopSteps", m.loopSteps)
        .Between(1, 4096)
        .Check(
            [&m](int32_t steps) {
                // Steps times seconds per step. At tempo 120 with 4 steps a beat a step lasts
                // 0.125 seconds, so 4096 steps make 512 seconds and pass; at tempo 100 they make
                // 614.4 and are refused.
                return steps * 60.0f / (m.tempo * float(m.stepsPerBeat)) <= 600.0f;
            },
            "must make a loop of at most 600 seconds at this tempo");
    s.Field("volume", m.volume).Between(0.0f, 1.0f);
    int64_t seed = m.seed;
    s.Field("seed", seed).Between(int64_t(0), int64_t(UINT32_MAX));
    m.seed = uint32_t(seed);
    s.Field("tracks", m.tracks,
            [&m](Schema& ts, MusicTrack& t) {
                ts.Table("voice", [&](Schema& v) { DescribeLayer(v, t.voice, true); });
                ts.Field("notes", t.notes,
                         [&m](Schema& ns, MusicNote& n) {
                             // A fraction is allowed, so a note can fall between two steps. The
                             // range is fixed and does not follow loopSteps.
                             ns.Field("step", n.step).Between(0.0f, 4096.0f);
                             ns.Field("length", n.length)
                                 .Positive()
                                 .Max(4096.0f)
                                 .Check(
                                     [&m](float steps) {
                                         // The same conversion for a single note: at tempo 120
                                         // with 4 steps a beat, 480 steps last exactly 60 seconds
                                         // and pass, while 481 are refused.
                                         return steps * 60.0f / (m.tempo * float(m.stepsPerBeat)) <=
                                                kLongestSound;
                                     },
                                     "must make a note of at most 60 seconds at this tempo");
                             ns.Field("key", n.key).Between(0, 127);
                             ns.Field("velocity", n.velocity).Between(0.0f, 1.0f);
                         })
                    .Check([](const std::vector<MusicNote>& n) { return n.size() <= 4096; },
                           "must have at most 4096 notes");
            })
        .Check([](const std::vector<MusicTrack>& t) { return t.size() <= 16; },
               "must have at most 16 tracks");
}
