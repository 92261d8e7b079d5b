/*
 * Runs the store screen from round events, button calls and the player's record. Setup subscribes
 * the handlers that show the screen, choose its buttons and hide it again, and takes the starting
 * character from the record. From then on currentCharacter is the shared state: browsing moves it,
 * and the name, price, preview and purchase all read it as an index into the store. BindWidgets
 * has to succeed before those handlers run, since most of them use the widgets unchecked.
 */
#include "game/menus/MainMenu.hpp"

#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/render/CameraComponent.hpp"
#include "engine/scenedata/Schema.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/WidgetLinks.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/creatures/Player.hpp"
#include "game/data/DataMaster.hpp"
#include "game/data/PlayerData.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/menus/SettingsMenu.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/round/Round.hpp"

#include <cmath>
#include <string>

void MainMenu::Describe(Schema& s) {
    s.Field("characters", characters,
            [](Schema& row, Character& c) {
                row.Field("characterName", c.characterName).NonEmpty();
                row.Enum("skin", c.skin,
                         {{"Cube", Skin::Cube},
                          {"Cat", Skin::Cat},
                          {"Ghost", Skin::Ghost},
                          {"Robot", Skin::Robot},
                          {"Jellyfish", Skin::Jellyfish}});
                row.Field("price", c.price).Between(0, 1000000);
            })
        .NonEmpty()
        .Check([](const std::vector<Character>& c) { return c.size() <= size_t(kCharacterCount); },
               "must have at most 30 entries (the record's unlock flags)");
}

Result<void> MainMenu::BindWidgets(const Canvas& canvas) {
    WidgetLinks w(canvas, "main menu");
    mainMenuRect = w.Get<RectTransform>("mainMenuRect");
    mainMenuTopRect = w.Get<RectTransform>("mainMenuTopRect");
    mainMenuCenterRect = w.Get<RectTransform>("mainMenuCenterRect");
    totalBitText = w.Get<Text>("totalBitText");
    characterText = w.Get<Text>("characterText");
    playButton = w.NodeNamed("playButton");
    buyButton = w.Get<RectTransform>("buyButton");
    buyPriceText = w.Get<Text>("buyPriceText");
    storeLeftButton = w.NodeNamed("storeLeftButton");
    storeRightButton = w.NodeNamed("storeRightButton");
    animator = w.AnimatorOn("mainMenuRect", "Store");
    return w.Check();
}

// The store's entries must be in place by now, because the stored character is checked against
// their number.
void MainMenu::Setup(const MainMenuContext& c) {
    player = &c.player;
    dataMaster = &c.data;
    uiMaster = &c.ui;
    audioMaster = &c.audio;
    effectsMaster = &c.effects;
    settingsMenu = c.settings;
    c.round.On(RoundEvent::Reset, RoundPhase::Screens, "MainMenu.TurnOn", [this] { TurnOn(); });
    c.round.On(RoundEvent::MainMenu, RoundPhase::Screens, "MainMenu.DisplayButtons",
               [this] { DisplayButtons(); });
    c.round.On(RoundEvent::Ready, RoundPhase::Screens, "MainMenu.TurnOff", [this] { TurnOff(); });
    player->lookRequest += [this] { SetPlayerSkin(); };
    dataMaster->totalBitUpdate += [this] { TotalBitsUpdated(); };
    currentCharacter = dataMaster->data.currentCharacter;
    // A record from a longer store (or a damaged one) must not index past this one.
    if (currentCharacter < 0 || currentCharacter >= int32_t(characters.size())) {
        Log::Warning("stored character " + std::to_string(currentCharacter) +
                     " is not in the store; showing the first");
        currentCharacter = 0;
    }
}

// Works out the offset that brings the centre block from its laid-out place onto the creature's
// spawn point. Pixels count y down and the interface counts y up, hence the swapped subtraction.
// With scale 2, a target of (500, 300) and a box centred on (400, 360), the position becomes (50,
// 30).
void MainMenu::Update() {
    Canvas* canvas = uiMaster ? uiMaster->canvas : nullptr;
    const CameraComponent* camera = CameraComponent::Main(scene());
    if (!canvas || !camera || !mainMenuCenterRect || !mainMenuRect->node().activeSelf()) return;
    const Vec2 screen = input().screenSize();
    const Bounds2 box = mainMenuCenterRect->rect(); // as last laid out, before its move
    const float scale = canvas->scaleFactor();
    // An empty box has no layout to measure from yet, and the scale is a divisor below.
    if (box.Size().x <= 0 || scale <= 0) return;
    const PixelRect field{0, 0, int(screen.x), int(screen.y)};
    const Vec2 at = camera->ToCamera().WorldToPixel(player->spawnPos, field);
    mainMenuCenterRect->position = {(at.x - box.Center().x) / scale,
                                    (box.Center().y - at.y) / scale};
}

void MainMenu::TurnOn() {
    mainMenuRect->node().SetActive(true);
}

void MainMenu::TurnOff() {
    mainMenuRect->node().SetActive(false);
}

// Play and buy exclude each other: an unlocked character shows the first, a locked one the second.
// The price is set either way.
void MainMenu::DisplayButtons() {
    bool unlocked = dataMaster->IsCharacterUnlocked(currentCharacter);
    playButton->SetActive(unlocked);
    buyButton->node().SetActive(!unlocked);
    buyPriceText->SetText(std::to_string(characters[size_t(currentCharacter)].price));
    ShowStoreSideButtons(currentCharacter, int(characters.size()) - 1);
}

// max is the last index, not the count: with five characters, index 4 hides the right button and
// index 0 the left.
void MainMenu::ShowStoreSideButtons(int index, int max) {
    storeLeftButton->SetActive(index > 0);
    storeRightButton->SetActive(index < max);
}

void MainMenu::TotalBitsUpdated() {
    totalBitText->SetText(dataMaster->GetTotalBitsString());
}

// The click sounds even when the step is refused. From index 4 of five, a direction of 1 gives 5,
// which is logged and leaves the choice alone.
void MainMenu::SwitchSkin(int direction) {
    audioMaster->PlaySound(SoundEffect::StoreButton, 1, 1);
    int n = currentCharacter + direction;
    if (n < 0 || n >= int(characters.size())) {
        Log::Warning(std::to_string(n) + " is outside the bounds");
    } else {
        currentCharacter = n;
        SetPlayerSkin();
    }
    DisplayButtons();
}

// Puts the browsed character on the player even while it is locked, but passes it to the record
// only once unlocked, so a preview never becomes the saved choice.
void MainMenu::SetPlayerSkin() {
    characterText->SetText(characters[size_t(currentCharacter)].characterName);
    player->ChangeCreature(currentCharacter);
    if (dataMaster->IsCharacterUnlocked(currentCharacter))
        dataMaster->SetCharacter(currentCharacter);
}

void MainMenu::TryUnlockCharacter() {
    int32_t price = characters[size_t(currentCharacter)].price;
    // Equal is not enough: at a price of 250, a total of 250 is refused and 251 buys.
    if (dataMaster->data.totalBits <= price) {
        audioMaster->PlaySound(SoundEffect::Error, 1, 1);
        // A stopped shake never reaches its own SettlePrice, so the price is put back here before
        // the next shake starts.
        priceShake_.Stop();
        SettlePrice();
        priceShake_ = node().StartRoutine(ShakePrice());
        return;
    }
    effectsMaster->PopupIconBurst(PopupIconType::Purchase, buyButton->ScreenBounds());
    // Unlocked first and then chosen, so the record does not point at a character that is still
    // locked.
    dataMaster->UnlockCharacter(currentCharacter, price);
    dataMaster->SetCharacter(currentCharacter);
    if (animator) animator->SetTrigger("Bought");
    // The panel raised here stays up until CharacterBought lowers it.
    uiMaster->ToggleBlockerPanel(true);
    audioMaster->PlaySound(SoundEffect::StorePurchase, 1, 1);
}

Routine MainMenu::ShakePrice() {
    RectTransform* price =
        buyPriceText ? buyPriceText->node().GetComponent<RectTransform>() : nullptr;
    if (!price) co_return;
    // Taken once and kept, so a later refusal cannot mistake a half-faded red for the price's own
    // colour.
    if (!priceColor_) priceColor_ = buyPriceText->color;
    const bool calm = settingsMenu && settingsMenu->reducedMotion();
    // Unscaled time keeps the shake going whatever the game's time scale. The fade falls in a
    // straight line from 1 to 0: at 0.175 of 0.35 seconds it is 0.5, so a swing of 18 is down to
    // at most 9, at 14 swings a second.
    for (float t = 0; t < priceShakeTime; t += time().unscaledDeltaTime) {
        float fade = 1 - t / priceShakeTime;
        buyPriceText->color = LerpColor(*priceColor_, priceRefusedColor, fade);
        if (!calm) price->position.x = priceShakeDistance * fade * std::sin(t * 2 * kPi * 14);
        co_await NextFrame{};
    }
    SettlePrice();
}

// Takes x = 0 as the price's resting place. Before the first refusal no colour has been stored, so
// the colour is left alone.
void MainMenu::SettlePrice() {
    if (!buyPriceText) return;
    if (auto* price = buyPriceText->node().GetComponent<RectTransform>()) price->position.x = 0;
    if (priceColor_) buyPriceText->color = *priceColor_;
}

void MainMenu::CharacterBought() {
    uiMaster->ToggleBlockerPanel(false);
}
