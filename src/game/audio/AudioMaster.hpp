#pragma once
// AudioMaster: plays the sound effects (each entry its own restartable source) and the
// music. Clips are synthesized at setup from the scene's recipes.

#include "engine/Component.hpp"
#include "engine/Result.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/ClipSynthesizer.hpp"
#include "engine/audio/PcmClip.hpp"
#include "engine/audio/SynthRecipe.hpp"
#include "engine/scenedata/Tunable.hpp"
#include "game/audio/MusicArrangement.hpp"
#include "game/audio/SoundEffect.hpp"

#include <memory>
#include <optional>
#include <vector>

class DataMaster;
class Schema;

struct Sound {
    SoundEffect effect = SoundEffect::EatBit;
    AudioSourceHandle source;
    AudioClipHandle clip;
    float volumeRandomizer = 0; // volume varies by up to this much either way
    float pitchRandomizer = 0;  // pitch varies by up to this much either way
    SynthRecipe recipe;         // what the clip is made from
};

struct AudioMasterContext {
    DataMaster& data; // the sound and music switches
};

class AudioMaster : public Component {
  public:
    std::vector<Sound> sounds;
    DataMaster* dataMaster = nullptr;
    AudioSourceHandle music;
    MusicRecipe musicRecipe;
    // clang-format off
#define BITCAVE_AUDIO_MASTER_TUNABLES(X) \
    X(float, masterVolume, 1.0f, .Between(0.0f, 4.0f), "times every effect; the clips are mastered to their level (see effectsPeakDb)") \
    X(float, enemySoundMultiplier, 0.45f, .Between(0.0f, 4.0f), "enemies sound quieter than the player") \
    X(float, scorePitchIncrease, 0.06f, .Between(0.0f, 1.0f), "pitch added per tally step of the score screen") \
    X(float, rewardPitchIncrease, 0.05f, .Between(0.0f, 1.0f), "pitch added per blip of the reward payout") \
    X(float, musicVolume, 1.0f, .Between(0.0f, 4.0f), "times the music") \
    X(float, effectsPeakDb, 0, .Between(-40.0f, 0.0f), "dB full scale: an effect's peak at recipe volume 1, after its limiter (0.7 peaks near -3)") \
    X(float, effectsDriveDb, 4, .Between(0.0f, 24.0f), "dB an effect is pushed into its limiter") \
    X(float, musicRmsDb, -15.4f, .Between(-60.0f, -3.0f), "dB full scale: the music's loudness at recipe volume 1") \
    X(float, musicCeilingDb, -1, .Between(-40.0f, 0.0f), "dB full scale: the music's highest peak")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_AUDIO_MASTER_TUNABLES)
    MusicArrangement arrangement; // the long loop made from the music pattern
    // Where the clips are made; none: on a worker (between frames) when the engine allows
    // background work, else at setup. Tests choose.
    std::optional<ClipSynthesizer::Mode> clipMode;

    AudioMaster();
    ~AudioMaster() override;
    void Describe(Schema& s);
    void Setup(const AudioMasterContext& context);
    void Update() override;

    // The clips as they are played: synthesized, then mastered.
    Result<PcmClip> MasteredEffect(const SynthRecipe& recipe) const;
    Result<PcmClip> MasteredMusic() const;
    // The same music a part at a time, for a synthesizer that makes it between frames.
    ClipSynthesizer::Slice MasteredMusicSlices() const;

    void PlaySound(SoundEffect effect, float volumeModifier, float pitchModifier);
    void MainButtonClick(); // for interface controls
    void PlayMusic(bool play);
    void StopMusic();
    bool MusicPlaying() const;
    AudioDevice& device() const { return *device_; }

  private:
    AudioDevice* device_ = nullptr;
    std::unique_ptr<AudioDevice> ownDevice_; // when the engine has none
    AudioClipHandle musicClip_;
    // Makes the clips; in a window on a worker thread (in the browser between frames), so they
    // arrive a few frames after setup (the effects first) and nothing plays until its clip is
    // there.
    std::unique_ptr<ClipSynthesizer> synth_;
    bool musicWanted_ = false, musicReady_ = false;
};
