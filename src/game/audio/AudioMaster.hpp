#pragma once
// AudioMaster: plays the sound effects and the music.

#include "engine/Component.hpp"
#include "game/audio/SoundEffect.hpp"

class GameMaster;
class DataMaster;

class AudioMaster : public Component {
  public:
    DataMaster* dataMaster = nullptr;
    bool musicPlaying = false;

    void Setup(GameMaster& gm);
    void PlaySound(SoundEffect effect, float volumeModifier, float pitchModifier);
    void PlayMusic(bool play);
    void StopMusic() { PlayMusic(false); }
};
