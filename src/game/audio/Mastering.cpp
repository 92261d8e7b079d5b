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
    LoudnessMatch match(s, targetRms, ceiling);
    while (!match.Step(s.size())) {
    }
}

LoudnessMatch::LoudnessMatch(std::span<float> samples, float targetRms, float ceiling)
    : samples_(samples), targetRms_(targetRms), ceiling_(ceiling) {}

// The limiter changes the loudness a little; two rounds settle it. Each round measures the
// whole clip, then scales and limits it, a part at a time; the sums run in the same order as
// in one go, so the clip is the same.
bool LoudnessMatch::Step(size_t count) {
    constexpr int kRounds = 3;
    while (round_ < kRounds && count > 0) {
        size_t end = std::min(samples_.size(), at_ + count);
        count -= end - at_;
        if (measuring_) {
            for (size_t i = at_; i < end; ++i)
                sum_ += double(samples_[i]) * samples_[i];
            at_ = end;
            if (at_ < samples_.size()) continue;
            float rms = samples_.empty() ? 0.0f : float(std::sqrt(sum_ / double(samples_.size())));
            if (rms <= 0 || ceiling_ <= 0) {
                round_ = kRounds;
                break;
            }
            gain_ = targetRms_ / rms / ceiling_;
            measuring_ = false;
            at_ = 0;
            continue;
        }
        for (size_t i = at_; i < end; ++i)
            samples_[i] = SoftLimit(samples_[i] * gain_) * ceiling_;
        at_ = end;
        if (at_ < samples_.size()) continue;
        ++round_;
        measuring_ = true;
        at_ = 0;
        sum_ = 0;
    }
    return round_ >= kRounds;
}
} // namespace Mastering
