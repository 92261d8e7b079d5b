/*
 * Plays mono clips through OpenAL, either on a real output or on a loopback device that mixes into
 * memory when told to. Clip and source handles are indices into two tables of OpenAL names, where
 * a released slot holds 0 and is used again. Opening fills an Impl step by step and its destructor
 * undoes whatever was reached, so an early error return needs no clean-up. OpenAL works on one
 * current context, so calls on sources and buffers first switch to this device's own. When opening
 * fails, the code at the end swaps in a NullAudioDevice and logs one warning.
 */
#include "platform/OpenAlAudioDevice.hpp"

#include "engine/Log.hpp"
#include "engine/audio/NullAudioDevice.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>
#include <string>

namespace {
// OpenAL has one current context per process; several devices may be open (tests).
ALCcontext* currentContext = nullptr;

// Reading the error also clears it, so this is called once, straight after the failed call. A code
// without a text is reported by its number.
std::string AlcError(ALCdevice* device) {
    ALCenum error = alcGetError(device);
    const ALCchar* text = alcGetString(device, error);
    return text ? text : "error " + std::to_string(error);
}
} // namespace

struct OpenAlAudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int rate = 0;
    int channels = 1; // of the loopback mix
    LPALCRENDERSAMPLESSOFT render = nullptr;
    bool floatBuffers = false;
    // The id in a handle is the index here and in sources; the stored value is OpenAL's own name
    // for the object.
    std::vector<ALuint> buffers;
    std::vector<ALuint> sources;
    double pendingFrames = 0.0; // loopback: the fraction of a sample carried between frames
    // Replaced by Advance alone; a direct call of RenderLoopback leaves it as it was.
    std::vector<float> lastMix;
    // Left and right samples of the stereo fallback, kept between calls to reuse the memory.
    std::vector<float> interleaved;

    ~Impl() {
        // The order matters: names can only be deleted while their context is current, and sources
        // go before buffers because a buffer attached to a source cannot be deleted. The device is
        // closed last, once its context is gone. After a failed opening context is still null and
        // only the device is closed.
        if (context) {
            MakeCurrent();
            // Released slots hold 0, which is no name: delete only the live ones.
            std::erase(sources, 0u);
            std::erase(buffers, 0u);
            if (!sources.empty()) alDeleteSources(ALsizei(sources.size()), sources.data());
            if (!buffers.empty()) alDeleteBuffers(ALsizei(buffers.size()), buffers.data());
            // A context must not be current when it is destroyed. Clearing currentContext as well
            // keeps a later device, whose context might get the same address, from skipping its
            // own switch.
            alcMakeContextCurrent(nullptr);
            currentContext = nullptr;
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // currentContext mirrors what OpenAL was last told, which saves a switch on each call. Every
    // change of context has to update both, or the comparison goes wrong.
    void MakeCurrent() const {
        if (currentContext == context) return;
        alcMakeContextCurrent(context);
        currentContext = context;
    }

    // Logs and clears a failed call; true when the last calls went well.
    bool Ok(const char* what) const {
        // OpenAL keeps the first error until it is read. A failure can therefore stem from an
        // earlier unchecked call and still be logged under this name.
        ALenum error = alGetError();
        if (error == AL_NO_ERROR) return true;
        const ALchar* text = alGetString(error);
        Log::Warning(std::string("OpenAL ") + what +
                     " failed: " + (text ? text : std::to_string(error)));
        return false;
    }

    // The OpenAL name of a source, after making this context current; 0 when unknown.
    ALuint Source(AudioSourceHandle handle, const char* operation) const {
        // A negative id, one past the end and a released slot all end in the warning and 0, which
        // callers take as the sign to do nothing.
        if (handle.id >= 0 && handle.id < int32_t(sources.size()) && sources[handle.id]) {
            MakeCurrent();
            return sources[handle.id];
        }
        Log::Warning(std::string("audio ") + operation + ": unknown source " +
                     std::to_string(handle.id));
        return 0;
    }

    // A slot for a new name: a released one first, so reloads do not grow the tables.
    static int32_t Store(std::vector<ALuint>& names, ALuint name) {
        // With names {5, 0, 9}, storing 7 fills slot 1 and returns 1; with {5, 9} it is appended
        // and 2 comes back. Since ids are used again, a handle must not be kept after its release.
        for (size_t i = 0; i < names.size(); ++i)
            if (!names[i]) {
                names[i] = name;
                return int32_t(i);
            }
        names.push_back(name);
        return int32_t(names.size() - 1);
    }

    // Sources play straight to the output: no position, no distance fall-off.
    void Prepare(ALuint source) const {
        // The position is taken relative to the listener, so zero means at the listener wherever
        // that is.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
#ifndef __EMSCRIPTEN__ // the browser's OpenAL refuses a maximum above 1 and applies none
        // OpenAL's default maximum is 1, which would cut any louder gain back to 1.
        alSourcef(source, AL_MAX_GAIN, AudioDevice::kMaxGain);
#endif
    }

    // Null attributes leave the choice of format to OpenAL. On failure context stays null, and the
    // destructor of Impl then closes just the device.
    Result<void> CreateContext(const ALCint* attributes) {
        context = alcCreateContext(device, attributes);
        if (!context) return MakeError("cannot create an OpenAL context: " + AlcError(device));
        MakeCurrent();
        alDistanceModel(AL_NONE);
        // OpenAL Soft names it in capitals, the browser's OpenAL (case-sensitive) in lower case.
        floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE ||
                       alIsExtensionPresent("AL_EXT_float32") == AL_TRUE;
        // Drops any error left by the set-up, so that the first Ok call does not report it as its
        // own.
        alGetError();
        return {};
    }

    Result<AudioClipHandle> AddBuffer(ALenum format, const void* data, size_t bytes,
                                      int sampleRate) {
        // alBufferData copies the samples, so the caller's memory need only last until this method
        // returns.
        MakeCurrent();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (!Ok("alGenBuffers")) return MakeError("cannot create an OpenAL buffer");
        alBufferData(buffer, format, data, ALsizei(bytes), sampleRate);
        if (!Ok("alBufferData")) {
            // The name is not in the table yet, so the destructor would not find it: it has to be
            // deleted here.
            alDeleteBuffers(1, &buffer);
            return MakeError("cannot fill an OpenAL buffer");
        }
        return AudioClipHandle{Store(buffers, buffer)};
    }
};

OpenAlAudioDevice::OpenAlAudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
OpenAlAudioDevice::~OpenAlAudioDevice() = default;

Result<std::unique_ptr<OpenAlAudioDevice>> OpenAlAudioDevice::Open(const char* deviceName) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(deviceName);
    if (!impl->device)
        return MakeError(deviceName ? "cannot open audio device \"" + std::string(deviceName) + "\""
                                    : std::string("no default audio device"));
    // Returning early destroys impl, which closes the device opened above.
    if (auto r = impl->CreateContext(nullptr); !r) return MakeError(r.error());
    ALCint rate = 0;
    // A real output runs at a rate of its own choosing, so it is asked for rather than set.
    alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &rate);
    impl->rate = rate;
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(std::move(impl)));
}

Result<std::unique_ptr<OpenAlAudioDevice>> OpenAlAudioDevice::OpenLoopback(int sampleRate) {
    if (sampleRate < PcmClip::kMinSampleRate || sampleRate > PcmClip::kMaxSampleRate)
        return MakeError("loopback sample rate " + std::to_string(sampleRate) +
                         " Hz is out of range");
    // No device exists yet, so the extension and its functions are looked up with a null device.
    // They are all checked before anything is opened.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE)
        return MakeError("OpenAL has no ALC_SOFT_loopback");
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) return MakeError("OpenAL loopback functions are missing");

    auto impl = std::make_unique<Impl>();
    impl->device = open(nullptr);
    if (!impl->device) return MakeError("cannot open an OpenAL loopback device");
    impl->loopback = true;
    impl->render = render;
    impl->rate = sampleRate;
    // Mono keeps the mix equal to the sum of the sources; stereo is the fallback.
    ALCint layout = ALC_MONO_SOFT;
    impl->channels = 1;
    // channels must agree with the layout given to the context: RenderLoopback sizes its buffer by
    // it.
    if (supported(impl->device, sampleRate, ALC_MONO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
        layout = ALC_STEREO_SOFT;
        impl->channels = 2;
        if (supported(impl->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE)
            return MakeError("OpenAL loopback cannot mix float samples");
    }
    // Pairs of key and value, ended by 0. The format, type and rate fix what the render function
    // writes, and RenderLoopback relies on them being floats. HRTF is off because its filtering
    // would change the samples.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 layout,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    if (auto r = impl->CreateContext(attributes); !r) return MakeError(r.error());
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(std::move(impl)));
}

Result<AudioClipHandle> OpenAlAudioDevice::CreateClip(std::span<const int16_t> samples,
                                                      int sampleRate) {
    if (auto check = CheckClip(samples.size(), sampleRate); !check) return MakeError(check.error());
    return impl_->AddBuffer(AL_FORMAT_MONO16, samples.data(), samples.size_bytes(), sampleRate);
}

Result<AudioClipHandle> OpenAlAudioDevice::CreateClip(std::span<const float> samples,
                                                      int sampleRate) {
    if (auto check = CheckClip(samples.size(), sampleRate); !check) return MakeError(check.error());
    // Without float buffers the samples are converted to 16 bits first. The local pcm vector may
    // go out of scope afterwards, as OpenAL has its own copy by then.
    if (impl_->floatBuffers)
        return impl_->AddBuffer(AL_FORMAT_MONO_FLOAT32, samples.data(), samples.size_bytes(),
                                sampleRate);
    PcmClip clip{std::vector<float>(samples.begin(), samples.end()), sampleRate};
    std::vector<int16_t> pcm = clip.ToInt16();
    return impl_->AddBuffer(AL_FORMAT_MONO16, pcm.data(), pcm.size() * sizeof(int16_t), sampleRate);
}

Result<AudioSourceHandle> OpenAlAudioDevice::CreateSource() {
    // There is no handle yet to pass through Source, which otherwise switches the context.
    impl_->MakeCurrent();
    ALuint source = 0;
    alGenSources(1, &source);
    if (!impl_->Ok("alGenSources"))
        return MakeError("cannot create an OpenAL source (" +
                         std::to_string(impl_->sources.size()) + " exist)");
    impl_->Prepare(source);
    // A failed set-up is only logged; the source exists and is still handed out.
    impl_->Ok("source set-up");
    return AudioSourceHandle{Impl::Store(impl_->sources, source)};
}

void OpenAlAudioDevice::ReleaseSource(AudioSourceHandle handle) {
    ALuint source = impl_->Source(handle, "ReleaseSource");
    if (!source) return;
    // Stopping and detaching first lets go of the clip, so that the buffer can be deleted later.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    impl_->Ok("alDeleteSources");
    // Zero makes the slot free for Store and keeps the destructor from deleting the name a second
    // time.
    impl_->sources[size_t(handle.id)] = 0;
}

void OpenAlAudioDevice::ReleaseClip(AudioClipHandle clip) {
    if (clip.id < 0 || clip.id >= int32_t(impl_->buffers.size()) || !impl_->buffers[clip.id]) {
        Log::Warning("audio ReleaseClip: unknown clip " + std::to_string(clip.id));
        return;
    }
    impl_->MakeCurrent();
    ALuint buffer = impl_->buffers[size_t(clip.id)];
    // A buffer still queued on a source cannot be deleted.
    for (ALuint source : impl_->sources) {
        if (!source) continue;
        ALint current = 0;
        alGetSourcei(source, AL_BUFFER, &current);
        // Each source that holds the clip falls silent and is left without a buffer, so Play does
        // nothing on it until SetClip gives it another.
        if (ALuint(current) == buffer) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
        }
    }
    alDeleteBuffers(1, &buffer);
    impl_->Ok("alDeleteBuffers");
    impl_->buffers[size_t(clip.id)] = 0;
}

void OpenAlAudioDevice::SetClip(AudioSourceHandle source, AudioClipHandle clip) {
    ALuint s = impl_->Source(source, "SetClip");
    if (!s) return;
    // An invalid handle is allowed and means no clip: it detaches the current one. A valid handle
    // to an unknown or released clip is refused, and the source keeps what it had.
    if (clip.valid() && (clip.id >= int32_t(impl_->buffers.size()) || !impl_->buffers[clip.id])) {
        Log::Warning("audio SetClip: unknown clip " + std::to_string(clip.id));
        return;
    }
    alSourceStop(s); // a playing source cannot change its buffer
    alSourcei(s, AL_BUFFER, clip.valid() ? ALint(impl_->buffers[clip.id]) : 0);
    impl_->Ok("SetClip");
}

void OpenAlAudioDevice::SetGain(AudioSourceHandle source, float gain) {
    if (ALuint s = impl_->Source(source, "SetGain")) {
        // OpenAL refuses a negative gain and keeps the old one, so the value goes through
        // ClampGain first.
        alSourcef(s, AL_GAIN, ClampGain(gain));
        impl_->Ok("SetGain");
    }
}

void OpenAlAudioDevice::SetPitch(AudioSourceHandle source, float pitch) {
    if (ALuint s = impl_->Source(source, "SetPitch")) {
        // Pitch scales the playing speed, so it changes the length too: at 2, a clip of one second
        // lasts half a second.
        alSourcef(s, AL_PITCH, ClampPitch(pitch));
        impl_->Ok("SetPitch");
    }
}

void OpenAlAudioDevice::SetLooping(AudioSourceHandle source, bool looping) {
    if (ALuint s = impl_->Source(source, "SetLooping")) {
        // A looping source does not end by itself: it plays until it is stopped, released or given
        // another clip.
        alSourcei(s, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        impl_->Ok("SetLooping");
    }
}

void OpenAlAudioDevice::Play(AudioSourceHandle source) {
    ALuint s = impl_->Source(source, "Play");
    if (!s) return;
    ALint buffer = 0;
    alGetSourcei(s, AL_BUFFER, &buffer);
    if (buffer == 0) return; // nothing to play, as on the null device
    // Rewinding first makes a playing source start over rather than carry on.
    alSourceRewind(s);
    alSourcePlay(s);
    impl_->Ok("Play");
}

void OpenAlAudioDevice::Stop(AudioSourceHandle source) {
    if (ALuint s = impl_->Source(source, "Stop")) {
        alSourceStop(s);
        impl_->Ok("Stop");
    }
}

bool OpenAlAudioDevice::IsPlaying(AudioSourceHandle source) const {
    // A question, not a request: an unknown source is simply not playing.
    if (source.id < 0 || source.id >= int32_t(impl_->sources.size())) return false;
    ALuint s = impl_->Source(source, "IsPlaying");
    // This value stands if the query fails, and the answer is then false.
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    impl_->Ok("IsPlaying");
    return state == AL_PLAYING;
}

void OpenAlAudioDevice::Advance(float seconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (!impl_->loopback || !(seconds > 0.0f)) return;
    // At 44100 Hz, steps of 1/64 s are 689.0625 samples: 689 are mixed and 0.0625 is carried. On
    // the sixteenth step the carried parts add up to a whole sample and 690 are mixed, so the
    // sound does not drift from the clock.
    impl_->pendingFrames += double(seconds) * impl_->rate;
    double frames = std::floor(impl_->pendingFrames);
    impl_->pendingFrames -= frames;
    // A step shorter than one sample asks for 0 frames, which leaves lastMix empty.
    impl_->lastMix = RenderLoopback(int(frames));
}

std::vector<float> OpenAlAudioDevice::RenderLoopback(int frameCount) {
    // Rendering is what moves a loopback device's time forward: each call goes on where the last
    // one ended.
    if (!impl_->loopback || frameCount <= 0) return {};
    impl_->MakeCurrent();
    std::vector<float> mix(static_cast<size_t>(frameCount));
    if (impl_->channels == 1) {
        impl_->render(impl_->device, mix.data(), frameCount);
        return mix;
    }
    // The render function counts frames, not floats, and a stereo frame takes two floats.
    impl_->interleaved.resize(size_t(frameCount) * 2);
    impl_->render(impl_->device, impl_->interleaved.data(), frameCount);
    // A centred source is panned at equal power; the sum brings it back to its own level.
    constexpr float kCentre = 0.70710678f;
    // A centred sample of 0.5 arrives as about 0.354 on each side; the sum, 0.707, times kCentre
    // gives 0.5 again.
    for (int i = 0; i < frameCount; ++i)
        mix[i] = (impl_->interleaved[2 * i] + impl_->interleaved[2 * i + 1]) * kCentre;
    return mix;
}

// The reference shows the new mix after the next Advance; copy it to keep the old one.
const std::vector<float>& OpenAlAudioDevice::LastMix() const {
    return impl_->lastMix;
}
bool OpenAlAudioDevice::IsLoopback() const {
    return impl_->loopback;
}
int OpenAlAudioDevice::OutputRate() const {
    return impl_->rate;
}

namespace {
// Logs nothing itself and returns the failure as text, so it can run on a worker. A loopback
// device ignores deviceName and takes the default rate of OpenLoopback.
AudioOpening::Opened OpenAudio(bool loopback, const char* deviceName) {
    auto device =
        loopback ? OpenAlAudioDevice::OpenLoopback() : OpenAlAudioDevice::Open(deviceName);
    if (device) return {std::move(device.value()), {}};
    return {nullptr, device.error()};
}

std::unique_ptr<AudioDevice> OrSilent(AudioOpening::Opened opened) {
    if (opened.device) return std::move(opened.device);
    Log::Warning("no audio device: running silent (" + opened.error + ")");
    return std::make_unique<NullAudioDevice>();
}
} // namespace

std::unique_ptr<AudioDevice> OpenAudioOrSilent(bool loopback, const char* deviceName) {
    return OrSilent(OpenAudio(loopback, deviceName));
}

#ifdef __EMSCRIPTEN__
AudioOpening::AudioOpening(bool loopback, std::string deviceName)
    : loopback_(loopback), deviceName_(std::move(deviceName)) {}

std::unique_ptr<AudioDevice> AudioOpening::Take() {
    // An empty name becomes null, which selects the default output.
    return OrSilent(OpenAudio(loopback_, deviceName_.empty() ? nullptr : deviceName_.c_str()));
}
#else
AudioOpening::AudioOpening(bool loopback, std::string deviceName)
    : opening_(std::async(std::launch::async, [loopback, name = std::move(deviceName)] {
          // The lambda owns its copy of the name, so the pointer stays good while the worker runs.
          return OpenAudio(loopback, name.empty() ? nullptr : name.c_str());
      })) {}

std::unique_ptr<AudioDevice> AudioOpening::Take() {
    // Waits for the worker if it is still opening. The future gives its value once, so a second
    // Take has nothing to get.
    return OrSilent(opening_.get());
}
#endif
