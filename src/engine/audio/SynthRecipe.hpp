#pragma once
// Plain recipes the synthesizer turns into clips: layered sound effects and a looping track.

#include <cstdint>
#include <vector>

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// How a pitch sweep moves from its start to its end frequency.
enum class SweepCurve {
    Linear,      // even steps in Hz
    Exponential, // even steps in pitch (musical glide)
};

struct Envelope {
    float attack = 0.005f; // seconds from silence to full level
    float decay = 0.05f;   // seconds from full level down to sustain
    float sustain = 0.6f;  // level held until the release, 0..1
    float release = 0.05f; // seconds to silence, ending at the layer's end
};

// Semitone offsets played one after another (chimes, tallies).
struct Arpeggio {
    std::vector<float> steps; // semitones from the base frequency; empty: no arpeggio
    float stepTime = 0.06f;   // seconds each step lasts
    bool loop = false;        // repeat the steps instead of holding the last one
    float strike = 0.0f;      // seconds each step's own strike takes to die away; 0: steady
};

struct Vibrato {
    float rate = 0.0f;  // Hz
    float depth = 0.0f; // semitones either way; 0: none
    float delay = 0.0f; // seconds before it sets in
};

// Resonant low-pass filter whose cutoff may glide from start to end.
struct LowPass {
    float cutoff = 0.0f;       // Hz at the start; 0: no filter
    float cutoffEnd = 0.0f;    // Hz at the end; 0: same as the start
    float resonance = 0.7071f; // Q, 0.5..10
};

struct SynthLayer {
    Waveform waveform = Waveform::Square;
    float duty = 0.5f;        // square: fraction of each period spent high, 0.05..0.95
    float frequency = 440.0f; // Hz at the start; noise: the rate of new random values
    float sweepTo = 0.0f;     // Hz at the end of the sweep; 0: no sweep
    float sweepTime = 0.0f;   // seconds the sweep takes; 0: the whole layer
    SweepCurve sweepCurve = SweepCurve::Exponential;
    Arpeggio arpeggio;
    Vibrato vibrato;
    Envelope envelope;
    LowPass lowPass;
    float noiseMix = 0.0f; // share of white noise mixed into the wave, 0..1
    float volume = 1.0f;   // 0..1
    float start = 0.0f;    // seconds after the clip starts
    float duration = 0.2f; // seconds, release included
};

// A sound effect: the sum of its layers.
struct SynthRecipe {
    std::vector<SynthLayer> layers;
    float volume = 0.8f; // 0..1
    uint32_t seed = 1;   // noise seed; the same recipe always gives the same samples
};

// One note of a track. Keys are MIDI numbers: 69 is A4 (440 Hz), 60 middle C.
struct MusicNote {
    float step = 0.0f;   // steps from the start of the loop
    float length = 1.0f; // steps held before the release
    int key = 69;
    float velocity = 1.0f; // 0..1
};

struct MusicTrack {
    // The sound of every note. The note's key replaces the frequency; a sweep keeps its
    // ratio (sweepTo / frequency); start and duration come from the note.
    SynthLayer voice;
    std::vector<MusicNote> notes;
};

// A looping track. Tails of notes that run past the loop end are folded onto its start,
// so the loop is seamless.
struct MusicRecipe {
    float tempo = 120.0f; // beats per minute
    int stepsPerBeat = 4; // 4: sixteenth-note steps
    int loopSteps = 128;  // length of the loop in steps
    std::vector<MusicTrack> tracks;
    float volume = 0.7f; // 0..1
    uint32_t seed = 1;

    float StepSeconds() const { return 60.0f / (tempo * float(stepsPerBeat)); }
    float LoopSeconds() const { return StepSeconds() * float(loopSteps); }
};
