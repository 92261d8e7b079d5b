/*
 * Simulates playback by bookkeeping alone: a clip is just a length and a rate, and a source has a
 * cursor that Advance moves. Handles index two vectors whose entries are marked dead rather than
 * erased, so the other handles stay good. Operations that change a source look it up through Find,
 * which logs unknown handles. A playing source always holds a live clip: Play requires a clip,
 * SetClip stops the source, and ReleaseClip takes the clip off its sources.
 */
#include "engine/audio/NullAudioDevice.hpp"

#include "engine/Log.hpp"

#include <algorithm>
#include <cmath>
#include <string>

Result<AudioClipHandle> NullAudioDevice::AddClip(size_t frameCount, int sampleRate) {
    if (auto check = CheckClip(frameCount, sampleRate); !check) return MakeError(check.error());
    // The samples are not kept, as length and rate are enough to tell when playback ends. Clip
    // slots are not reused, so the handle of a released clip stays unknown.
    clips_.push_back({int64_t(frameCount), sampleRate});
    return AudioClipHandle{int32_t(clips_.size() - 1)};
}

Result<AudioClipHandle> NullAudioDevice::CreateClip(std::span<const int16_t> samples,
                                                    int sampleRate) {
    return AddClip(samples.size(), sampleRate);
}

Result<AudioClipHandle> NullAudioDevice::CreateClip(std::span<const float> samples,
                                                    int sampleRate) {
    return AddClip(samples.size(), sampleRate);
}

Result<AudioSourceHandle> NullAudioDevice::CreateSource() {
    // The first dead slot is reused and reset to default gain, pitch and play count. A handle kept
    // from before the release would now name the new source.
    for (size_t i = 0; i < sources_.size(); ++i)
        if (!sources_[i].live) {
            sources_[i] = SourceState{};
            return AudioSourceHandle{int32_t(i)};
        }
    sources_.emplace_back();
    return AudioSourceHandle{int32_t(sources_.size() - 1)};
}

void NullAudioDevice::ReleaseSource(AudioSourceHandle source) {
    // Overwriting the whole state also clears playing, which keeps Advance off this slot, as it
    // does not test live.
    if (SourceState* s = Find(source, "ReleaseSource")) *s = SourceState{.live = false};
}

void NullAudioDevice::ReleaseClip(AudioClipHandle clip) {
    if (!Clip(clip)) {
        Log::Warning("audio ReleaseClip: unknown clip " + std::to_string(clip.id));
        return;
    }
    // Sources let go of the clip before it is marked dead, so Advance never measures a released
    // clip. Their cursor keeps its value until Play, Stop or SetClip resets it.
    for (SourceState& s : sources_)
        if (s.live && s.clip == clip) {
            s.clip = {};
            s.playing = false;
        }
    clips_[size_t(clip.id)].live = false;
}

int NullAudioDevice::SourceCount() const {
    return int(std::count_if(sources_.begin(), sources_.end(), [](auto& s) { return s.live; }));
}

int NullAudioDevice::ClipCount() const {
    return int(std::count_if(clips_.begin(), clips_.end(), [](auto& c) { return c.live; }));
}

NullAudioDevice::SourceState* NullAudioDevice::Find(AudioSourceHandle source,
                                                    const char* operation) {
    if (source.id >= 0 && source.id < int32_t(sources_.size()) && sources_[source.id].live)
        return &sources_[source.id];
    Log::Warning(std::string("audio ") + operation + ": unknown source " +
                 std::to_string(source.id));
    return nullptr;
}

void NullAudioDevice::SetClip(AudioSourceHandle source, AudioClipHandle clip) {
    SourceState* s = Find(source, "SetClip");
    if (!s) return;
    // A negative id is accepted and leaves the source without a clip. Any other id must name a
    // live clip; if not, the source keeps its old clip and goes on playing.
    if (clip.valid() && !Clip(clip)) {
        Log::Warning("audio SetClip: unknown clip " + std::to_string(clip.id));
        return;
    }
    s->playing = false;
    s->cursor = 0.0;
    s->clip = clip;
}

void NullAudioDevice::SetGain(AudioSourceHandle source, float gain) {
    if (SourceState* s = Find(source, "SetGain")) s->gain = ClampGain(gain);
}

void NullAudioDevice::SetPitch(AudioSourceHandle source, float pitch) {
    if (SourceState* s = Find(source, "SetPitch")) s->pitch = ClampPitch(pitch);
}

void NullAudioDevice::SetLooping(AudioSourceHandle source, bool looping) {
    if (SourceState* s = Find(source, "SetLooping")) s->looping = looping;
}

void NullAudioDevice::Play(AudioSourceHandle source) {
    SourceState* s = Find(source, "Play");
    if (!s) return;
    ++s->playCount;
    s->cursor = 0.0;
    // A source without a clip counts the request but has nothing to play.
    s->playing = s->clip.valid();
}

void NullAudioDevice::Stop(AudioSourceHandle source) {
    if (SourceState* s = Find(source, "Stop")) {
        s->playing = false;
        s->cursor = 0.0;
    }
}

bool NullAudioDevice::IsPlaying(AudioSourceHandle source) const {
    const SourceState* s = Source(source);
    return s && s->playing;
}

void NullAudioDevice::Advance(float seconds) {
    // Written this way round so that NaN is turned away along with zero and negative steps.
    if (!(seconds > 0.0f)) return;
    for (SourceState& s : sources_) {
        if (!s.playing) continue;
        double length = clips_[s.clip.id].Seconds();
        // The cursor counts clip time, not real time: half a second at pitch 2 moves it by one
        // second.
        s.cursor += double(seconds) * s.pitch;
        if (s.cursor < length) continue;
        if (s.looping) {
            // The overshoot is kept, even over several rounds: a cursor at 2.5 s in a 1 s clip
            // goes to 0.5 s.
            s.cursor = std::fmod(s.cursor, length);
        } else {
            s.playing = false;
            s.cursor = 0.0;
        }
    }
}

const NullAudioDevice::SourceState* NullAudioDevice::Source(AudioSourceHandle source) const {
    if (source.id < 0 || source.id >= int32_t(sources_.size())) return nullptr;
    // A released slot gives null just like an id that was never handed out.
    return sources_[source.id].live ? &sources_[source.id] : nullptr;
}

const NullAudioDevice::ClipState* NullAudioDevice::Clip(AudioClipHandle clip) const {
    if (clip.id < 0 || clip.id >= int32_t(clips_.size())) return nullptr;
    return clips_[clip.id].live ? &clips_[clip.id] : nullptr;
}
