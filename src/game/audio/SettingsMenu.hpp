#pragma once
// SettingsMenu: the sound and music toggles (each saved at once), the information panel and
// the privacy page, opened in the browser.

#include "engine/Component.hpp"
#include "engine/Result.hpp"

#include <string>

class Animator;
class AudioMaster;
class Canvas;
class DataMaster;
class GameMaster;
class Image;
class Node;
class RectTransform;
class Schema;
class SceneData;
class SettingsToggleButton;

class SettingsMenu : public Component {
  public:
    SettingsToggleButton* soundButton = nullptr;
    SettingsToggleButton* musicButton = nullptr;
    RectTransform* settingsMenuCenterRect = nullptr;
    Image* settingsMenuImage = nullptr;
    Node* infoMenu = nullptr;
    GameMaster* gm = nullptr;
    DataMaster* dataMaster = nullptr;
    AudioMaster* audioMaster = nullptr;
    std::string privacyPolicyUrl = "https://example.com/bitcave/privacy"; // http(s) only
    Node* settingsMenu = nullptr;                                         // the whole menu
    Animator* animator = nullptr;                                         // opens and closes it

    void Describe(Schema& s);
    // Finds the widgets; the toggles' pictures come from the interface description's
    // [SettingsToggleButton] table.
    Result<void> BindWidgets(const Canvas& canvas, SceneData& description);
    void Setup(GameMaster& gm);

    void EnableSound();
    void DisableSound();
    void EnableMusic();
    void DisableMusic();
    void ToggleSettingsMenu(bool toggled);
    void ToggleInfoMenu(bool toggle);
    void OpenPrivacyPolicy();

  private:
    bool MusicReady() const;
};
