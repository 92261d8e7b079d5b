#pragma once
// Measurements of synthesized clips for the audio tests: level, offset, brightness, pitch.

#include <algorithm>
#include <cmath>
#include <complex>
#include <span>
#include <vector>

namespace ClipAnalysis {

inline float Peak(std::span<const float> s) {
    float peak = 0.0f;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

inline float Mean(std::span<const float> s) {
    double sum = 0.0;
    for (float v : s)
        sum += v;
    return s.empty() ? 0.0f : float(sum / double(s.size()));
}

inline float Rms(std::span<const float> s) {
    double sum = 0.0;
    for (float v : s)
        sum += double(v) * v;
    return s.empty() ? 0.0f : float(std::sqrt(sum / double(s.size())));
}

// Sign changes per second; ignores samples too quiet to count as sound.
inline float ZeroCrossingRate(std::span<const float> s, int sampleRate) {
    int crossings = 0;
    int last = 0;
    for (float v : s) {
        int sign = v > 1e-4f ? 1 : (v < -1e-4f ? -1 : 0);
        if (sign != 0 && last != 0 && sign != last) ++crossings;
        if (sign != 0) last = sign;
    }
    return s.empty() ? 0.0f : float(crossings) * float(sampleRate) / float(s.size());
}

// In-place iterative radix-2 FFT; the size must be a power of two.
inline void Fft(std::vector<std::complex<double>>& bins) {
    const size_t n = bins.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(bins[i], bins[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> step = std::polar(1.0, -2.0 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < len / 2; ++k, w *= step) {
                auto a = bins[i + k], b = bins[i + k + len / 2] * w;
                bins[i + k] = a + b;
                bins[i + k + len / 2] = a - b;
            }
        }
    }
}

// The share of the whole clip's energy between two frequencies in Hz.
inline double BandShare(std::span<const float> s, int sampleRate, double fromHz, double toHz) {
    size_t n = 1;
    while (n < s.size())
        n <<= 1;
    std::vector<std::complex<double>> bins(n);
    for (size_t i = 0; i < s.size(); ++i)
        bins[i] = s[i];
    Fft(bins);
    double total = 0, band = 0;
    for (size_t k = 1; k < n / 2; ++k) {
        double e = std::norm(bins[k]), hz = double(k) * sampleRate / double(n);
        total += e;
        if (hz >= fromHz && hz < toHz) band += e;
    }
    return total > 0 ? band / total : 0;
}

// Power-weighted mean frequency in Hz, over Hann-windowed blocks of 2048 samples.
inline float SpectralCentroid(std::span<const float> s, int sampleRate) {
    constexpr size_t n = 2048;
    double weighted = 0.0, total = 0.0;
    std::vector<std::complex<double>> bins(n);
    for (size_t start = 0; start < s.size(); start += n / 2) {
        for (size_t i = 0; i < n; ++i) {
            double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n - 1));
            bins[i] = start + i < s.size() ? s[start + i] * w : 0.0;
        }
        Fft(bins);
        for (size_t k = 1; k < n / 2; ++k) {
            double power = std::norm(bins[k]);
            weighted += power * double(k) * sampleRate / double(n);
            total += power;
        }
    }
    return total > 0.0 ? float(weighted / total) : 0.0f;
}

// The part of a clip between two fractions of its length.
inline std::span<const float> Part(std::span<const float> s, float from, float to) {
    size_t a = size_t(from * float(s.size())), b = size_t(to * float(s.size()));
    return s.subspan(a, b - a);
}

} // namespace ClipAnalysis
