#pragma once
// SettingsToggleButton: an on/off control of the settings menu. It shows its on or off picture
// and says ON or OFF in words, raises its on or off event, and saves the record as soon as the
// player flips it.

#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "engine/Event.hpp"

#include <string>

class AudioMaster;
class DataMaster;
class Image;
class Schema;
class Text;

class SettingsToggleButton : public Component {
  public:
    std::string offSprite = "SoundOff"; // picture names
    std::string onSprite = "SoundOn";
    Event onEvent, offEvent;
    Image* buttonImage = nullptr;
    Text* stateText = nullptr; // optional: the state in words
    std::string onText = "ON", offText = "OFF";
    Color onColor{0.18f, 0.9f, 0.77f}, offColor{0.8f, 0.83f, 0.9f};
    bool toggled = false;
    DataMaster* dataMaster = nullptr;
    AudioMaster* audioMaster = nullptr;

    // The pictures, the name of the image that shows them and of the text that says the state
    // (scene data; no text: the picture alone).
    std::string buttonImageName, stateTextName;
    void Describe(Schema& s);

    void Setup(bool startToggle, DataMaster& data, AudioMaster& audio);
    void SetButton();
    void ToggleButton();
};
