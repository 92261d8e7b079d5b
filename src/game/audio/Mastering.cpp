/*
 * Works on samples in place: both mastering passes scale the clip, bend its peaks with one shared
 * tanh curve and scale it again, and a silent or empty clip is left as it was.
 */
#include "game/audio/Mastering.hpp"

#include <algorithm>
#include <cmath>

namespace Mastering {
namespace {
float Peak(std::span<const float> s) {
    float p = 0;
    for (float v : s)
        p = std::max(p, std::fabs(v));
    return p;
}
float Rms(std::span<const float> s) {
    double sum = 0;
    for (float v : s)
        sum += double(v) * v;
    return s.empty() ? 0.0f : float(std::sqrt(sum / double(s.size())));
}
// Linear below the knee, then a tanh curve that approaches the ceiling of 1.
float SoftLimit(float x) {
    const float knee = 0.6f;
    float a = std::fabs(x);
    if (a <= knee) return x;
    float y = knee + (1 - knee) * std::tanh((a - knee) / (1 - knee));
    return std::copysign(y, x);
}
void Scale(std::span<float> s, float gain) {
    for (float& v : s)
        v *= gain;
}
} // namespace

float DbToGain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

float GainToDb(float gain) {
    return gain > 0 ? 20.0f * std::log10(gain) : -200.0f;
}

void LimitToPeak(std::span<float> s, float driveDb, float targetPeak) {
    float peak = Peak(s);
    if (peak <= 0) return;
    // The loudest sample lands at the drive's gain: 4 dB puts it near 1.58, which SoftLimit bends
    // to about 0.99.
    Scale(s, DbToGain(driveDb) / peak);
    for (float& v : s)
        v = SoftLimit(v);
    peak = Peak(s);
    if (peak > 0) Scale(s, targetPeak / peak);
}

void MatchLoudness(std::span<float> s, float targetRms, float ceiling) {
    // The limiter changes the loudness a little; two rounds settle it.
    for (int round = 0; round < 3; ++round) {
        float rms = Rms(s);
        if (rms <= 0 || ceiling <= 0) return;
        // Dividing by the ceiling here and multiplying by it after the limiter makes SoftLimit's
        // limit of 1 stand for the ceiling.
        Scale(s, targetRms / rms / ceiling);
        for (float& v : s)
            v = SoftLimit(v);
        Scale(s, ceiling);
    }
}
} // namespace Mastering
