/*
 * Holds one on/off state and keeps its picture, words and listeners in step. Setup and
 * ToggleButton both go through SetButton, which draws the state and raises the matching event.
 * Listeners must be subscribed before Setup, because the event raised there announces the starting
 * value.
 */
#include "game/menus/SettingsToggleButton.hpp"

#include "engine/scenedata/Schema.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Pictures.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/data/DataMaster.hpp"

void SettingsToggleButton::Describe(Schema& s) {
    auto isPicture = [](const std::string& p) { return Pictures::Has(p); };
    s.Field("onSprite", onSprite).Check(isPicture, "must name a picture");
    s.Field("offSprite", offSprite).Check(isPicture, "must name a picture");
    s.Field("buttonImage", buttonImageName).NonEmpty();
    s.Field("stateText", stateTextName).NonEmpty();
    s.Field("onText", onText).NonEmpty();
    s.Field("offText", offText).NonEmpty();
    s.Field("onColor", onColor);
    s.Field("offColor", offColor);
}

void SettingsToggleButton::Setup(bool startToggle, DataMaster& data, AudioMaster& audio) {
    dataMaster = &data;
    audioMaster = &audio;
    toggled = startToggle;
    SetButton();
}

void SettingsToggleButton::SetButton() {
    // The text and the picture are each optional; the event is raised without them too.
    if (stateText) {
        stateText->SetText(toggled ? onText : offText);
        stateText->color = toggled ? onColor : offColor;
    }
    if (toggled) {
        if (buttonImage) buttonImage->SetPicture(onSprite);
        onEvent.Raise();
    } else {
        if (buttonImage) buttonImage->SetPicture(offSprite);
        offEvent.Raise();
    }
}

void SettingsToggleButton::ToggleButton() {
    toggled = !toggled;
    // Comes before the save, so that what the listeners write to the record is included in it.
    SetButton();
    audioMaster->PlaySound(toggled ? SoundEffect::ToggleOn : SoundEffect::ToggleOff, 1, 1);
    dataMaster->SaveData();
}
