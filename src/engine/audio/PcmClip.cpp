/*
 * Converts float samples to 16-bit integers, clamping first and scaling by 32767, so 1 gives 32767
 * and -1 gives -32767.
 */
#include "engine/audio/PcmClip.hpp"

#include <cmath>

std::vector<int16_t> PcmClip::ToInt16() const {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float s = samples[i] < -1.0f ? -1.0f : (samples[i] > 1.0f ? 1.0f : samples[i]);
        out[i] = int16_t(std::lround(s * 32767.0f));
    }
    return out;
}
