#include "game/audio/AudioMaster.hpp"

#include "engine/Trace.hpp"
#include "game/data/DataMaster.hpp"
#include "game/flow/GameMaster.hpp"

void AudioMaster::Setup(GameMaster& gm) {
    dataMaster = gm.dataMaster;
    PlayMusic(dataMaster->data.music);
}

void AudioMaster::PlaySound(SoundEffect effect, float volumeModifier, float pitchModifier) {
    if (!dataMaster->data.sound) return;
    Trace::Write({{"sound", SoundEffectName(effect)},
                  {"volume", volumeModifier},
                  {"pitch", pitchModifier}});
}

void AudioMaster::PlayMusic(bool play) {
    musicPlaying = play;
    Trace::Write({{"music", play}});
}
