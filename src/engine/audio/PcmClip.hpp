#pragma once
// A mono clip of float samples in [-1, 1] at a sample rate: what the synthesizer makes.

#include <cstdint>
#include <vector>

struct PcmClip {
    std::vector<float> samples;
    int sampleRate = 44100; // Hz
    bool loops = false;     // made to be played looping (the end runs on into the start)

    static constexpr int kMinSampleRate = 8000;   // Hz
    static constexpr int kMaxSampleRate = 192000; // Hz

    float Seconds() const { return sampleRate > 0 ? float(samples.size()) / sampleRate : 0.0f; }
    // Rounded to 16 bits, clamped to the representable range.
    std::vector<int16_t> ToInt16() const;
};
