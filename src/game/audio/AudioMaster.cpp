/*
 * Turns the scene's recipes into mastered clips on an audio device and plays them. The constructor
 * fills in built-in recipes and Describe lets scene data replace them; Setup then picks the
 * device, gives each effect and the music a source, and queues the synthesis that Update polls.
 * PlaySound and PlayMusic rely on the device and the DataMaster that Setup stores, so Setup must
 * come first. The music starts once musicWanted_ and musicReady_ are both true, whichever comes
 * first.
 */
#include "game/audio/AudioMaster.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Trace.hpp"
#include "engine/audio/ClipSynthesizer.hpp"
#include "engine/audio/NullAudioDevice.hpp"
#include "engine/audio/Synth.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/audio/Mastering.hpp"
#include "game/audio/RecipeSchema.hpp"
#include "game/audio/SoundRecipes.hpp"
#include "game/data/DataMaster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// A clip's level, length, envelope and pitch in a few numbers, rounded so that rounding noise
// never shows: enough for a trace to tell that a recipe value reached the sound.
std::string ClipSummary(const std::vector<float>& samples) {
    // Takes a sum of squares, hence 10 and not 20 times the logarithm: a full-scale square wave
    // has a mean square of 1 and gives 0 dB, a full-scale sine 0.5 and about -3 dB. Silence and an
    // empty range have no logarithm and give -200.
    auto db = [](double sumSquares, size_t n) {
        return n && sumSquares > 0 ? 10.0 * std::log10(sumSquares / double(n)) : -200.0;
    };
    double peak = 0, all = 0, quarter[4] = {};
    int crossings = 0, sign = 0;
    uint32_t digest = 2166136261u; // of the 16-bit samples the device would play: any change shows
    const size_t n = samples.size();
    for (size_t i = 0; i < n; ++i) {
        double v = samples[i];
        peak = std::max(peak, std::fabs(v));
        all += v * v;
        // The index picks the quarter: of 1000 samples, 250 to 499 add to quarter[1]. The four
        // levels sketch how the envelope rises and falls.
        quarter[std::min<size_t>(3, i * 4 / n)] += v * v;
        // A sample within 0.001 of zero leaves the last sign standing, so 0.5, 0.0005, -0.5 counts
        // as one crossing and faint noise as none. A steady tone crosses twice a cycle, which
        // makes the count a rough measure of pitch.
        int s = v > 1e-3 ? 1 : (v < -1e-3 ? -1 : 0); // a little hysteresis round zero
        if (s && sign && s != sign) ++crossings;
        if (s) sign = s;
        // Clamped before rounding so that the 16-bit cast cannot overflow; -1.0 becomes -32767,
        // mixed in as 0x8001.
        const auto pcm = uint16_t(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
        digest = (digest ^ pcm) * 16777619u;
    }
    char text[192];
    std::snprintf(text, sizeof text,
                  "peak %.2f dB, rms %.2f dB, quarters %.1f/%.1f/%.1f/%.1f dB, %d crossings, "
                  "digest %08x",
                  peak > 0 ? 20 * std::log10(peak) : -200.0, db(all, n), db(quarter[0], n / 4),
                  db(quarter[1], n / 4), db(quarter[2], n / 4), db(quarter[3], n / 4), crossings,
                  unsigned(digest));
    return text;
}
} // namespace

AudioMaster::AudioMaster() {
    // One entry per effect with the built-in recipe; the scene data replaces the list.
    auto recipes = DefaultSoundRecipes();
    // Pairs the recipe at index i with the enum value i, so DefaultSoundRecipes must keep the
    // order of SoundEffect. The shorter of the two counts ends the loop.
    for (int i = 0; i < kSoundEffectCount && i < int(recipes.size()); ++i) {
        Sound s;
        s.effect = SoundEffect(i);
        s.recipe = recipes[size_t(i)].recipe;
        sounds.push_back(std::move(s));
    }
    musicRecipe = DefaultMusicRecipe();
}

// The device outlives the scene: a reloaded scene must not leave its music playing or its
// sources and clips behind.
AudioMaster::~AudioMaster() {
    // Without Setup there is no device and nothing to release. A device held by ownDevice_ is
    // still alive here, because members are destroyed only after this body. Each source goes
    // before the clip it was given.
    if (!device_) return;
    if (music.valid()) device_->ReleaseSource(music);
    if (musicClip_.valid()) device_->ReleaseClip(musicClip_);
    for (auto& sound : sounds) {
        if (sound.source.valid()) device_->ReleaseSource(sound.source);
        if (sound.clip.valid()) device_->ReleaseClip(sound.clip);
    }
}

// Has to run before Setup, whose synthesis jobs read the recipes, arrangement and mastering values
// filled in here.
void AudioMaster::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_AUDIO_MASTER_TUNABLES, s);
    s.Field("sounds", sounds, [](Schema& e, Sound& sound) {
        // These strings are the spelling used in scene data, so renaming one breaks the scenes
        // that use it.
        e.Enum("effect", sound.effect,
               {{"EatBit", SoundEffect::EatBit},
                {"EatEnergy", SoundEffect::EatEnergy},
                {"EatPlayer", SoundEffect::EatPlayer},
                {"Crash", SoundEffect::Crash},
                {"MainButton", SoundEffect::MainButton},
                {"ToggleOn", SoundEffect::ToggleOn},
                {"ToggleOff", SoundEffect::ToggleOff},
                {"StoreButton", SoundEffect::StoreButton},
                {"Error", SoundEffect::Error},
                {"StorePurchase", SoundEffect::StorePurchase},
                {"Score", SoundEffect::Score},
                {"RewardBlip", SoundEffect::RewardBlip}});
        // Half the width of the random spread: 0.1 with a modifier of 1 gives a volume between 0.9
        // and 1.1, before masterVolume.
        e.Field("volumeRandomizer", sound.volumeRandomizer).Between(0.0f, 1.0f);
        e.Field("pitchRandomizer", sound.pitchRandomizer).Between(0.0f, 1.0f);
        e.Table("recipe", [&](Schema& r) { DescribeRecipe(r, sound.recipe); });
    });
    s.Table("music", [&](Schema& m) { DescribeMusic(m, musicRecipe); });
    s.Table("arrangement", [&](Schema& a) {
        a.Field("passes", arrangement.passes, [](Schema& ps, MusicPass& pass) {
            ps.Field("transpose", pass.transpose).Between(-24, 24);
            ps.Field("tracks", pass.tracks);
        });
        a.Field("fixedTracks", arrangement.fixedTracks);
    });
}

// A failed synthesis passes through with its error. Otherwise the default drive of 4 dB lifts the
// clip's peak to about 1.58, the limiter bends that to about 0.99, and the result is scaled to the
// target: with effectsPeakDb 0 and volume 0.7 it peaks at 0.7, about -3.1 dB.
Result<PcmClip> AudioMaster::MasteredEffect(const SynthRecipe& recipe) const {
    auto clip = Synth::Synthesize(recipe);
    // The limiter sets the level, so the recipe's volume scales the level it aims for: a clip
    // at volume 1 peaks at effectsPeakDb.
    if (clip)
        Mastering::LimitToPeak(clip->samples, effectsDriveDb,
                               Mastering::DbToGain(effectsPeakDb) * recipe.volume);
    return clip;
}

// Runs the slices to the end on the calling thread, so the clip is the same as the one made
// piecemeal.
Result<PcmClip> AudioMaster::MasteredMusic() const {
    auto slice = MasteredMusicSlices();
    for (;;)
        if (auto made = slice()) return std::move(*made);
}

// About a few milliseconds of a slow phone's time a slice.
ClipSynthesizer::Slice AudioMaster::MasteredMusicSlices() const {
    constexpr size_t kNoteSamples = 8192, kMasterSamples = 65536;
    // What has to survive between two calls. The optionals also tell the stage: no render yet,
    // rendering, then mastering.
    struct Making {
        std::optional<Synth::MusicRender> render;
        std::optional<PcmClip> clip;
        std::optional<Mastering::LoudnessMatch> match;
    };
    // Shared, so copies of the returned callable continue the same work. The callable also keeps
    // this, so the AudioMaster must outlive it.
    auto making = std::make_shared<Making>();
    return [this, making]() -> std::optional<Result<PcmClip>> {
        Making& m = *making;
        // An empty return asks for another call; a failed start is returned as a finished result
        // that holds the error, which ends the work.
        if (!m.render) {
            auto started = Synth::MusicRender::Start(arrangement.Arrange(musicRecipe));
            if (!started) return Result<PcmClip>(MakeError(started.error()));
            m.render.emplace(std::move(*started));
            return std::nullopt;
        }
        if (!m.clip) {
            if (!m.render->Step(kNoteSamples)) return std::nullopt;
            m.clip = m.render->Take();
            // The match keeps a span into the clip's samples, so the clip must be in place first
            // and must not move until the match is done. The recipe volume scales the loudness
            // target, not the ceiling: at the defaults the target is about 0.17 RMS and the
            // ceiling about 0.89.
            m.match.emplace(std::span<float>(m.clip->samples),
                            Mastering::DbToGain(musicRmsDb) * musicRecipe.volume,
                            Mastering::DbToGain(musicCeilingDb));
            return std::nullopt;
        }
        // The match goes over the clip six times, measuring and scaling in each of three rounds,
        // so a million samples take 92 calls.
        if (!m.match->Step(kMasterSamples)) return std::nullopt;
        // Moves the clip out, so the callable must not be called again after this.
        return Result<PcmClip>(std::move(*m.clip));
    };
}

void AudioMaster::Setup(const AudioMasterContext& c) {
    dataMaster = &c.data;
    device_ = engine().audioDevice();
    if (!device_) {
        ownDevice_ = std::make_unique<NullAudioDevice>();
        device_ = ownDevice_.get();
    }
    // Turns a synthesis result into a device clip. Either failure is logged and gives an invalid
    // handle, so one bad recipe does not stop the others. The callbacks below copy this lambda and
    // may run after Setup returns, so it captures nothing local.
    auto clipOf = [this](const Result<PcmClip>& synthesized, const char* what) -> AudioClipHandle {
        if (!synthesized) {
            Log::Error(std::string(what) + ": " + synthesized.error());
            return {};
        }
        // Traced in summary, so a run shows which recipe values reached the sound.
        if (Trace::Active())
            Trace::Write({{"clip", what},
                          {"samples", int64_t(synthesized->samples.size())},
                          {"sound", ClipSummary(synthesized->samples)}});
        auto clip = device_->CreateClip(std::span<const float>(synthesized->samples),
                                        synthesized->sampleRate);
        if (!clip) {
            Log::Error(std::string(what) + ": " + clip.error());
            return {};
        }
        return *clip;
    };
    synth_ = std::make_unique<ClipSynthesizer>(clipMode.value_or(
        engine().backgroundWork() ? ClipSynthesizer::Mode::Worker : ClipSynthesizer::Mode::AtOnce));
    // The effects first: they are short, and the first tap on a button wants one.
    for (size_t i = 0; i < sounds.size(); ++i) {
        // Without a source the entry is passed over: no clip is made for it and its handles stay
        // invalid.
        auto source = device_->CreateSource();
        if (!source) {
            Log::Error(source.error());
            continue;
        }
        sounds[i].source = *source;
        // The jobs find their entry by index, possibly much later, so sounds must not be resized
        // or reordered after Setup.
        synth_->Add(ClipSynthesizer::Make([this, i] { return MasteredEffect(sounds[i].recipe); }),
                    [this, clipOf, i](Result<PcmClip> made) {
                        Sound& sound = sounds[i];
                        sound.clip = clipOf(made, SoundEffectName(sound.effect));
                        device_->SetClip(sound.source, sound.clip);
                    });
    }
    if (auto source = device_->CreateSource()) {
        music = *source;
        // The recipes and mastering values are not touched once set up: the worker reads them.
        synth_->AddSliced(MasteredMusicSlices(), [this, clipOf](Result<PcmClip> made) {
            musicClip_ = clipOf(made, "music loop");
            device_->SetClip(music, musicClip_);
            device_->SetLooping(music, true);
            device_->SetGain(music, musicVolume);
            musicReady_ = true;
            if (musicWanted_) device_->Play(music); // asked for before it was there
        });
    } else {
        musicReady_ = true; // nothing to wait for
    }
    // Starts the music if its clip is already there; otherwise it records the wish, and the
    // callback above starts it.
    PlayMusic(dataMaster->data.music);
}

void AudioMaster::Update() {
    if (synth_) synth_->Poll();
    const Input& in = input();
    struct KeyEffect {
        Key key;
        SoundEffect effect;
    };
    static constexpr KeyEffect keys[] = {{Key::Num1, SoundEffect::EatBit},
                                         {Key::Num2, SoundEffect::EatEnergy},
                                         {Key::Num4, SoundEffect::EatPlayer},
                                         {Key::Num5, SoundEffect::Crash},
                                         {Key::Num6, SoundEffect::Score}};
    // These keys still obey the sound switch, since they go through PlaySound.
    for (auto& k : keys)
        if (in.GetKeyDown(k.key)) PlaySound(k.effect, 1, 1);
}

void AudioMaster::PlaySound(SoundEffect effect, float volumeModifier, float pitchModifier) {
    if (!dataMaster->data.sound) return;
    // The first entry for the effect is the one that plays; later duplicates are ignored, and an
    // effect with no entry does nothing.
    for (auto& sound : sounds) {
        if (sound.effect != effect) continue;
        // Drawn even when the clip is still being made, so the worker's timing never shifts
        // the random draws that follow.
        float volume =
            (Random::Presentation::Range(-sound.volumeRandomizer, sound.volumeRandomizer) +
             volumeModifier) *
            masterVolume;
        float pitch = Random::Presentation::Range(-sound.pitchRandomizer, sound.pitchRandomizer) +
                      pitchModifier;
        // A sound whose clip has not arrived is dropped, not queued, so it never comes late.
        if (synth_ && synth_->background() && !sound.clip.valid()) return; // still being made
        device_->SetGain(sound.source, volume);
        device_->SetPitch(sound.source, pitch);
        device_->Play(sound.source);
        Trace::Write({{"sound", SoundEffectName(effect)}, {"volume", volume}, {"pitch", pitch}});
        return;
    }
}

void AudioMaster::MainButtonClick() {
    PlaySound(SoundEffect::MainButton, 1, 1);
}

void AudioMaster::PlayMusic(bool play) {
    // Stored even before the clip exists, so the last call wins: on and then off during synthesis
    // leaves the music silent when the clip arrives.
    musicWanted_ = play;
    if (play) {
        if (musicReady_) device_->Play(music);
    } else {
        device_->Stop(music);
    }
    Trace::Write({{"music", play}, {"gain", musicVolume}});
}

void AudioMaster::StopMusic() { PlayMusic(false); }

// Asks the device and not musicWanted_, which may already be true while the clip is still being
// made.
bool AudioMaster::MusicPlaying() const { return device_->IsPlaying(music); }
