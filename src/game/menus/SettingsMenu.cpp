/*
 * Connects the settings toggles to the values they control. BindWidgets adds a toggle component to
 * each named node, lets the interface description change its look, and then finds the pictures and
 * texts by the resulting names. Setup, which must come after it, subscribes the handlers and
 * starts each toggle, whose first event applies the stored value along the same path as a later
 * tap. Sound and music go to the data master; reduced motion and vibration go to HintsAndComfort
 * and are then passed on to the objects that use them.
 */
#include "game/menus/SettingsMenu.hpp"

#include "engine/Engine.hpp"
#include "engine/Node.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "engine/scenedata/Schema.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/WidgetLinks.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/cave/CameraShaker.hpp"
#include "game/data/DataMaster.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/menus/HintsAndComfort.hpp"
#include "game/menus/SettingsToggleButton.hpp"
#include "game/theme/ColorMaster.hpp"

void SettingsMenu::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_SETTINGS_MENU_TUNABLES, s);
}

Result<void> SettingsMenu::BindWidgets(const Canvas& canvas, SceneData& description) {
    WidgetLinks w(canvas, "settings menu");
    settingsMenu = w.NodeNamed("settingsMenu");
    settingsMenuCenterRect = w.Get<RectTransform>("settingsMenuCenterRect");
    settingsMenuImage = w.Get<Image>("settingsMenuImage");
    infoMenu = w.NodeNamed("infoMenu");
    animator = Animator::On(canvas.node(), "Settings");
    Node* sound = w.NodeNamed("soundButton");
    Node* music = w.NodeNamed("musicButton");
    // Leaves before the node pointers are used below; a missing sound or music button ends the
    // binding here.
    if (auto r = w.Check(); !r) return r;
    soundButton = &sound->AddComponent<SettingsToggleButton>();
    musicButton = &music->AddComponent<SettingsToggleButton>();
    soundButton->buttonImageName = "soundButtonImage";
    musicButton->buttonImageName = "musicButtonImage";
    soundButton->stateTextName = "soundStateText";
    musicButton->stateTextName = "musicStateText";
    // The sound button needs no such lines, because the component's default pictures are already
    // SoundOn and SoundOff.
    musicButton->onSprite = "MusicOn";
    musicButton->offSprite = "MusicOff";
    // An older interface file without the third toggle still loads; the setting then only
    // follows the settings file.
    if (Node* motion = canvas.Find("motionButton")) {
        motionButton = &motion->AddComponent<SettingsToggleButton>();
        motionButton->buttonImageName = "motionButtonImage";
        motionButton->stateTextName = "motionStateText";
        motionButton->onSprite = "MotionReduced";
        motionButton->offSprite = "MotionFull";
    }
    if (Node* vibrate = canvas.Find("vibrationButton")) {
        vibrationButton = &vibrate->AddComponent<SettingsToggleButton>();
        vibrationButton->buttonImageName = "vibrationButtonImage";
        vibrationButton->stateTextName = "vibrationStateText";
        vibrationButton->onSprite = "VibrationOn";
        vibrationButton->offSprite = "VibrationOff";
    }
    // The names set above are defaults that the description may replace, so the pictures and texts
    // are looked up only after this.
    auto looks = description.Apply("SettingsToggleButton", [&](Schema& s) {
        s.Table("soundButton", *soundButton);
        s.Table("musicButton", *musicButton);
        if (motionButton) s.Table("motionButton", *motionButton);
        if (vibrationButton) s.Table("vibrationButton", *vibrationButton);
    });
    if (!looks) return looks;
    // The two optional toggles may be null and are skipped.
    for (SettingsToggleButton* b : {soundButton, musicButton, motionButton, vibrationButton}) {
        if (!b) continue;
        b->buttonImage = w.Get<Image>(b->buttonImageName);
        // An interface without the words shows the pictures alone.
        if (Node* state = canvas.Find(b->stateTextName)) b->stateText = state->GetComponent<Text>();
    }
    // A second check, for the pictures looked up in the loop after the first one.
    return w.Check();
}

void SettingsMenu::Setup(const SettingsMenuContext& c) {
    dataMaster = &c.data;
    audioMaster = &c.audio;
    colorMaster = c.colors;
    effectsMaster = c.effects;
    // Handlers come before the toggle's Setup, which raises its event at once. With sound stored
    // as off, that call raises offEvent and DisableSound runs; subscribed later, the handler would
    // miss it.
    soundButton->onEvent += [this] { EnableSound(); };
    soundButton->offEvent += [this] { DisableSound(); };
    soundButton->Setup(dataMaster->data.sound, *dataMaster, *audioMaster);
    musicButton->onEvent += [this] { EnableMusic(); };
    musicButton->offEvent += [this] { DisableMusic(); };
    musicButton->Setup(dataMaster->data.music, *dataMaster, *audioMaster);
    // Has to exist before the motion and vibration toggles are set up, since their handlers write
    // to it during that call.
    hintsAndComfort_ = std::make_unique<HintsAndComfort>(dataMaster->saveFolder);
    if (motionButton) {
        motionButton->onEvent += [this] { EnableReducedMotion(); };
        motionButton->offEvent += [this] { DisableReducedMotion(); };
        motionButton->Setup(hintsAndComfort_->reducedMotion(), *dataMaster, *audioMaster);
    } else {
        // Without a toggle no event is raised, so the stored value is applied directly.
        ApplyReducedMotion(hintsAndComfort_->reducedMotion());
    }
    if (vibrationButton) {
        vibrationButton->onEvent += [this] { EnableVibration(); };
        vibrationButton->offEvent += [this] { DisableVibration(); };
        vibrationButton->Setup(hintsAndComfort_->vibration(), *dataMaster, *audioMaster);
    } else {
        ApplyVibration(hintsAndComfort_->vibration());
    }
}

// Defined here, where HintsAndComfort is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
SettingsMenu::~SettingsMenu() = default;

// Stores the choice first, then passes it on; the other motion and vibration handlers work the
// same way.
void SettingsMenu::EnableReducedMotion() {
    hintsAndComfort_->SetReducedMotion(true);
    ApplyReducedMotion(true);
}

void SettingsMenu::DisableReducedMotion() {
    hintsAndComfort_->SetReducedMotion(false);
    ApplyReducedMotion(false);
}

// Before Setup the answer is false: full motion.
bool SettingsMenu::reducedMotion() const {
    return hintsAndComfort_ && hintsAndComfort_->reducedMotion();
}

void SettingsMenu::ApplyReducedMotion(bool on) {
    // The shaker is looked up on each call and may be absent, as may the colour master; the stored
    // setting is unaffected.
    if (CameraShaker* shaker = CameraShaker::Of(scene())) shaker->reducedMotion = on;
    if (colorMaster) colorMaster->reducedMotion = on;
}

void SettingsMenu::EnableVibration() {
    hintsAndComfort_->SetVibration(true);
    ApplyVibration(true);
}

void SettingsMenu::DisableVibration() {
    hintsAndComfort_->SetVibration(false);
    ApplyVibration(false);
}

// Before Setup the answer is true, the opposite default to reducedMotion.
bool SettingsMenu::vibration() const {
    return !hintsAndComfort_ || hintsAndComfort_->vibration();
}

void SettingsMenu::ApplyVibration(bool on) {
    if (effectsMaster) effectsMaster->vibration = on;
}

void SettingsMenu::EnableSound() {
    dataMaster->SetSound(true);
}

void SettingsMenu::DisableSound() {
    dataMaster->SetSound(false);
}

// The music source exists once the audio master is set up, later in the wiring; at setup the
// audio master starts or stops it itself from the record.
bool SettingsMenu::MusicReady() const {
    return audioMaster->dataMaster != nullptr;
}

void SettingsMenu::EnableMusic() {
    // The record is written even when the music source is not ready, because the audio master
    // reads it when it is set up.
    dataMaster->SetMusic(true);
    if (MusicReady()) audioMaster->PlayMusic(true);
}

void SettingsMenu::DisableMusic() {
    dataMaster->SetMusic(false);
    if (MusicReady()) audioMaster->StopMusic();
}

// With an animator the menu node is left to the triggers; it is switched directly only when there
// is none.
void SettingsMenu::ToggleSettingsMenu(bool toggled) {
    if (animator)
        animator->SetTrigger(toggled ? "Open" : "Close");
    else
        settingsMenu->SetActive(toggled);
}

void SettingsMenu::ToggleInfoMenu(bool toggle) {
    // Plays on closing as well as on opening.
    audioMaster->PlaySound(SoundEffect::MainButton, 1, 1);
    infoMenu->SetActive(toggle);
}

void SettingsMenu::OpenPrivacyPolicy() {
    audioMaster->PlaySound(SoundEffect::MainButton, 1, 1);
    engine().OpenUrl(privacyPolicyUrl);
}
