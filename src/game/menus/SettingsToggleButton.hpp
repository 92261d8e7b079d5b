#pragma once
// SettingsToggleButton: an on/off control of the settings menu. It shows its on or off picture,
// raises its on or off event, and saves the record as soon as the player flips it.

#include "engine/Component.hpp"
#include "engine/Event.hpp"

#include <string>

class AudioMaster;
class DataMaster;
class Image;
class Schema;

class SettingsToggleButton : public Component {
  public:
    std::string offSprite = "SoundOff"; // picture names
    std::string onSprite = "SoundOn";
    Event onEvent, offEvent;
    Image* buttonImage = nullptr;
    bool toggled = false;
    DataMaster* dataMaster = nullptr;
    AudioMaster* audioMaster = nullptr;

    // The pictures and the name of the image that shows them (scene data).
    std::string buttonImageName;
    void Describe(Schema& s);

    void Setup(bool startToggle, DataMaster& data, AudioMaster& audio);
    void SetButton();
    void ToggleButton();
};
