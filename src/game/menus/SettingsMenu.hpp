#pragma once
// SettingsMenu: the sound, music, reduced-motion and vibration toggles (each saved at once), the
// information panel and the privacy page, opened in the browser. Sound and music live in the
// player record; reduced motion and vibration in the settings file beside it (HintsAndComfort).

#include "engine/Component.hpp"
#include "engine/Result.hpp"
#include "engine/scenedata/Tunable.hpp"

#include <memory>
#include <string>

class Animator;
class AudioMaster;
class Canvas;
class ColorMaster;
class DataMaster;
class EffectsMaster;
class Image;
class Node;
class HintsAndComfort;
class RectTransform;
class Schema;
class SceneData;
class SettingsToggleButton;

struct SettingsMenuContext {
    DataMaster& data;
    AudioMaster& audio;
    ColorMaster* colors;    // reduced motion calms its drift
    EffectsMaster* effects; // asks for the vibrations
};

class SettingsMenu : public Component {
  public:
    SettingsToggleButton* soundButton = nullptr;
    SettingsToggleButton* musicButton = nullptr;
    SettingsToggleButton* motionButton = nullptr;    // reduced motion; optional in the interface
    SettingsToggleButton* vibrationButton = nullptr; // optional in the interface too
    RectTransform* settingsMenuCenterRect = nullptr;
    Image* settingsMenuImage = nullptr;
    Node* infoMenu = nullptr;
    DataMaster* dataMaster = nullptr;
    AudioMaster* audioMaster = nullptr;
    ColorMaster* colorMaster = nullptr;
    EffectsMaster* effectsMaster = nullptr;
    // clang-format off
#define BITCAVE_SETTINGS_MENU_TUNABLES(X) \
    X(std::string, privacyPolicyUrl, "https://example.com/bitcave/privacy", .Check(IsWebAddress, "must be an http:// or https:// address without spaces"), "the privacy policy, opened in the browser")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_SETTINGS_MENU_TUNABLES)
    Node* settingsMenu = nullptr;                                         // the whole menu
    Animator* animator = nullptr;                                         // opens and closes it

    void Describe(Schema& s);
    // Finds the widgets; the toggles' pictures come from the interface description's
    // [SettingsToggleButton] table.
    Result<void> BindWidgets(const Canvas& canvas, SceneData& description);
    void Setup(const SettingsMenuContext& context);
    ~SettingsMenu() override;
    // What settings.txt holds (the first-run hints, reduced motion, vibration), shared with the
    // in-round display.
    HintsAndComfort& hintsAndComfort() {
        return *hintsAndComfort_;
    }
    bool isSetUp() const {
        return hintsAndComfort_ != nullptr;
    }

    void EnableSound();
    void DisableSound();
    void EnableMusic();
    void DisableMusic();
    void EnableReducedMotion();
    void DisableReducedMotion();
    bool reducedMotion() const;
    void EnableVibration();
    void DisableVibration();
    bool vibration() const;
    void ToggleSettingsMenu(bool toggled);
    void ToggleInfoMenu(bool toggle);
    void OpenPrivacyPolicy();

  private:
    bool MusicReady() const;
    // Tells the camera shake and the colour drift.
    void ApplyReducedMotion(bool on);
    // Tells the effects master, which asks for the vibrations.
    void ApplyVibration(bool on);
    std::unique_ptr<HintsAndComfort> hintsAndComfort_;
};
