#pragma once
// MainMenu: the screen between rounds and the character store: browse the characters (no
// wrap-around), preview each on the player's creature, play an unlocked one, buy a locked one
// for strictly more Bits than its price.

#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "engine/Result.hpp"
#include "engine/Routine.hpp"
#include "game/menus/Character.hpp"

#include <cstdint>
#include <optional>
#include <vector>

class Animator;
class AudioMaster;
class Canvas;
class DataMaster;
class EffectsMaster;
class Node;
class Player;
class RectTransform;
class Schema;
class SettingsMenu;
class Text;
class UIMaster;
class Round;

struct MainMenuContext {
    Round& round;
    Player& player; // wears the browsed character
    DataMaster& data;
    UIMaster& ui;
    AudioMaster& audio;
    EffectsMaster& effects;
    SettingsMenu* settings; // with reduced motion a refused price only flashes
};

class MainMenu : public Component {
  public:
    std::vector<Character> characters = DefaultCharacters();
    RectTransform* mainMenuRect = nullptr;
    RectTransform* mainMenuTopRect = nullptr;
    RectTransform* mainMenuCenterRect = nullptr;
    Text* totalBitText = nullptr;
    int32_t currentCharacter = 0;
    Text* characterText = nullptr;
    Node* playButton = nullptr;
    RectTransform* buyButton = nullptr; // also where the purchase burst starts
    Text* buyPriceText = nullptr;
    Node* storeLeftButton = nullptr;
    Node* storeRightButton = nullptr;
    Animator* animator = nullptr; // the screen's own: trigger "Bought"
    Player* player = nullptr;
    DataMaster* dataMaster = nullptr;
    UIMaster* uiMaster = nullptr;
    AudioMaster* audioMaster = nullptr;
    EffectsMaster* effectsMaster = nullptr;
    SettingsMenu* settingsMenu = nullptr;

    void Describe(Schema& s);
    // Finds the screen's widgets by name.
    Result<void> BindWidgets(const Canvas& canvas);
    void Setup(const MainMenuContext& context);

    void TurnOn();
    void TurnOff();
    void DisplayButtons();
    void ShowStoreSideButtons(int index, int max);
    void TotalBitsUpdated();
    void SwitchSkin(int direction);
    void SetPlayerSkin();
    void TryUnlockCharacter();
    void CharacterBought();
    // Keeps the store centred on the creature, wherever the camera shows the cave.
    void Update() override;
    // A refused purchase flashes the price red and shakes it sideways, both dying away; with
    // reduced motion the price only flashes.
    Routine ShakePrice();
    float priceShakeTime = 0.35f;                // seconds
    float priceShakeDistance = 18.0f;            // reference pixels at the start
    Color priceRefusedColor{0.86f, 0.1f, 0.14f}; // the price's flash, on the gold button

  private:
    // Puts the price back where and as it was.
    void SettlePrice();
    RoutineHandle priceShake_;
    std::optional<Color> priceColor_; // the price's own colour, taken at the first refusal
};
