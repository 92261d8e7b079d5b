#pragma once
// AudioMaster: plays the sound effects (each entry its own restartable source) and the
// music. Clips are synthesized at setup from the scene's recipes.

#include "engine/Component.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/SynthRecipe.hpp"
#include "game/audio/SoundEffect.hpp"

#include <memory>
#include <vector>

class GameMaster;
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

class ClipSynthesizer;

class AudioMaster : public Component {
  public:
    std::vector<Sound> sounds;
    DataMaster* dataMaster = nullptr;
    AudioSourceHandle music;
    MusicRecipe musicRecipe;
    float musicVolume = 0.5f;
    float masterVolume = 1.0f;
    float enemySoundMultiplier = 0.4f; // enemies sound quieter than the player
    float scorePitchIncrease = 0.05f;  // per tally step of the score screen
    float rewardPitchIncrease = 0.04f; // per blip of the reward payout

    AudioMaster();
    ~AudioMaster() override;
    void Describe(Schema& s);
    void Setup(GameMaster& gm);
    void Update() override;

    void PlaySound(SoundEffect effect, float volumeModifier, float pitchModifier);
    void PlayMusic(bool play);
    void StopMusic();
    bool MusicPlaying() const;
    AudioDevice& device() const { return *device_; }

  private:
    AudioDevice* device_ = nullptr;
    std::unique_ptr<AudioDevice> ownDevice_; // when the engine has none
    // Makes the clips; in a window on the desktop on a worker thread, so they arrive a few
    // frames after setup (the effects first) and nothing plays until its clip is there.
    std::unique_ptr<ClipSynthesizer> synth_;
    bool musicWanted_ = false, musicReady_ = false;
};
