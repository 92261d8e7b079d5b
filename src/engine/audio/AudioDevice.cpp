/*
 * Holds the limits shared by the devices: gain and pitch are forced into range, while a clip
 * outside the limits is refused with an error.
 */
#include "engine/audio/AudioDevice.hpp"

#include <cmath>
#include <string>

float AudioDevice::ClampGain(float gain) {
    if (!(gain > 0.0f)) return 0.0f; // negative and NaN
    return gain < kMaxGain ? gain : kMaxGain;
}

float AudioDevice::ClampPitch(float pitch) {
    // NaN fails both comparisons below and would come out unchanged, so it becomes normal speed
    // first.
    if (std::isnan(pitch)) return 1.0f;
    return pitch < kMinPitch ? kMinPitch : (pitch > kMaxPitch ? kMaxPitch : pitch);
}

Result<void> AudioDevice::CheckClip(size_t frameCount, int sampleRate) {
    if (frameCount == 0) return MakeError("audio clip has no samples");
    if (sampleRate < PcmClip::kMinSampleRate || sampleRate > PcmClip::kMaxSampleRate)
        return MakeError("audio clip sample rate " + std::to_string(sampleRate) +
                         " Hz is outside " + std::to_string(PcmClip::kMinSampleRate) + ".." +
                         std::to_string(PcmClip::kMaxSampleRate) + " Hz");
    return {};
}
