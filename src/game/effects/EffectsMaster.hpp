#pragma once
// EffectsMaster: the pooled short-lived effects. Floating score texts, digitize bursts and
// crash explosions over the cave; icon bursts thrown across the interface. Every pool is
// filled at setup from its template; nothing is created during play.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Range.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderTypes.hpp"
#include "engine/scenedata/Tunable.hpp"
#include "game/effects/PopupIconType.hpp"

#include <cstdint>
#include <vector>

class ColorMaster;
class Event;
class Node;
class PopupIcon;
class Schema;
class ScoreText;
class MeshRenderer;
class Round;

struct EffectsMasterContext {
    Round& round;
    ColorMaster* colors;
    // The player's creature's moments that vibrate the phone; none: no vibration.
    Event* playerAteEnergy;
    Event* playerCrashed;
    Event* playerEaten;
    // The player's creature: the floating texts keep off it as drawn. None: they keep off
    // nothing but each other.
    const Node* playerCreature;
};

class EffectsMaster : public Component {
  public:
    std::vector<ScoreText*> scoreTexts;
    std::vector<ParticleSystem*> digitizers;
    std::vector<ParticleSystem*> digitalExplosions;
    std::vector<PopupIcon*> bitPopupIcons;
    std::vector<PopupIcon*> starPopupIcons;
    std::vector<ParticleSystem*> eatPops; // a small burst where the player's creature bites
    // The icon throws are given for a referenceHeight high field (scaled to the real one).
    // clang-format off
#define BITCAVE_EFFECTS_MASTER_TUNABLES(X) \
    X(FloatRange, popupIconHorizontalForceRange, (FloatRange{-420, 420}), .Within(-1e5f, 1e5f), "kg px / s of a thrown icon's sideways push (an icon weighs 1 kg)") \
    X(FloatRange, popupIconVerticalForceRange, (FloatRange{-1750, -1250}), .Within(-1e5f, 1e5f), "kg px / s of its upward push; y runs down, so negative is up") \
    X(FloatRange, popupIconTorqueRange, (FloatRange{-75000, 75000}), .Within(-1e6f, 1e6f), "kg px^2 / s^2 of its spin") \
    X(int32_t, popupIconQuestAmount, 12, .Between(0, 256), "icons thrown for a completed quest") \
    X(int32_t, popupIconRewardAmount, 6, .Between(0, 256), "icons thrown for the reward video's Bits") \
    X(int32_t, popupIconRoundScoreAmount, 10, .Between(0, 256), "icons thrown for the round's score") \
    X(int32_t, popupIconBestScoreAmount, 18, .Between(0, 256), "icons thrown for a new best score") \
    X(int32_t, popupIconPurchaseAmount, 24, .Between(0, 256), "icons thrown for a purchase in the store") \
    X(int32_t, scoreMultiplierCap, 10, .Between(1, 10000), "a text reaches its largest size at this value") \
    X(FloatRange, scoreTextSizeRange, (FloatRange{0.36f, 0.5f}), .Within(0.0f, 50.0f), "world units per em, \"+1\" to \"+10\" and above: never a banner") \
    X(float, scoreTextRise, 0.9f, .Between(0.0f, 100.0f), "world units per second a text floats up, away from the eater") \
    X(float, hitStopTime, 0.1f, .Between(0.0f, 1.0f), "real seconds the game all but stops when the player dies; 0: none") \
    X(float, rewardHomeTime, 0.45f, .Between(0.0f, 5.0f), "seconds reward Bits take to fly into the Bits counter; 0: thrown instead") \
    X(float, rewardHomeRadius, 260, .Between(0.0f, 10000.0f), "reference pixels out from the counter the homing Bits start") \
    X(float, hitStopScale, 0.02f, .Between(0.001f, 1.0f), "the time scale while the hit-stop lasts") \
    X(float, scoreTextOffset, 0.35f, .Between(0.0f, 100.0f), "world units above the eater a text appears") \
    X(float, scoreTextMergeTime, 0.35f, .Between(0.0f, 10.0f), "seconds: points this close together add up in one text") \
    X(FloatRange, scoreMultiplierSizeRange, (FloatRange{0.44f, 0.56f}), .Within(0.0f, 50.0f), "world units per em of the multiplier texts") \
    X(float, scoreTextGap, 0.08f, .Between(0.0f, 10.0f), "world units between texts, and round the player's creature") \
    X(float, scoreTextCreatureReach, 0.48f, .Between(0.0f, 10.0f), "world units round the player's creature kept clear besides what it draws (the Energy glow, 0.46, lights up just after the text the same Energy brings)") \
    X(Color, scoreTextOutlineColor, Color(13 / 255.0f, 13 / 255.0f, 15 / 255.0f, 204 / 255.0f), , "a dark rim: readable over the creature it rose from") \
    X(float, scoreTextOutlineWidth, 0.045f, .Between(0.0f, 0.3f), "ems") \
    X(int32_t, scoreTextCount, 16, .Between(0, 256), "floating texts in the pool") \
    X(int32_t, digitizerCount, 40, .Between(0, 256), "digitize bursts in the pool: a round's end digitizes every creature out at once") \
    X(int32_t, digitalExplosionCount, 6, .Between(0, 256), "crash explosions in the pool") \
    X(int32_t, bitPopupIconCount, 30, .Between(0, 256), "thrown Bit icons in the pool") \
    X(int32_t, starPopupIconCount, 30, .Between(0, 256), "thrown star icons in the pool") \
    X(float, popupIconGravity, 2600, .Between(-1e5f, 1e5f), "px / s^2 downwards on a thrown icon") \
    X(float, referenceHeight, 960, .Between(100.0f, 10000.0f), "px: the field height the icon throws are given for (scaled to the real one)") \
    X(int32_t, eatPopCount, 8, .Between(0, 64), "pops at the bite in the pool, each an eatPopLook burst") \
    X(float, deathVibrationStrength, 0.8f, .Between(0.0f, 1.0f), "0 to 1, where the device vibrates: the creature dies") \
    X(float, deathVibrationTime, 0.22f, .Between(0.0f, 2.0f), "seconds") \
    X(float, energyVibrationStrength, 0.4f, .Between(0.0f, 1.0f), "0 to 1: a tick when it eats Energy") \
    X(float, energyVibrationTime, 0.04f, .Between(0.0f, 2.0f), "seconds")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_EFFECTS_MASTER_TUNABLES)
    Node* uiEffectsParent = nullptr;
    ColorMaster* colorMaster = nullptr;

    // Looks of the pooled effects, copied onto every copy at setup: presets the scene file
    // gives ([EffectsMaster.digitizerLook], ...); without it the engine's plain burst.
    ParticleSettings digitizerLook;
    ParticleSettings explosionLook;
    ParticleSettings eatPopLook;
    // Vibration (where the platform has it): a firm buzz when the player's creature dies, a
    // tick when it eats Energy. A setting of its own, apart from the sound and reduced-motion
    // settings, as a phone's silent mode keeps its vibration.
    bool vibration = true; // the player's setting (SettingsMenu)

    void Describe(Schema& s);
    void Setup(const EffectsMasterContext& context);

    // Floats the texts up and keeps them off the player's creature and off each other.
    void Update() override;

    void RequestScoreText(Vec2 pos, int32_t value);
    void RequestMultiplierText(Vec2 pos, int32_t multiplier);
    ScoreText* GetScoreText() const; // the first free one, or null
    // A digitize burst of the given height (world units) at pos, turned by rotation degrees.
    void RequestDigitize(Vec2 pos, float rotation, float height);
    // A crash explosion at pos, as thick as body's world bounds (none keeps the look's).
    void RequestDigitalExplosion(Vec2 pos, float rotation, const MeshRenderer* body);
    // A small pop of the prey's colours at pos, the moment the player's creature bites it.
    void RequestEatPop(Vec2 pos, const MeshRenderer* prey);
    // Throws a burst from rect (interface pixels, y down).
    void PopupIconBurst(PopupIconType iconType, const Bounds2& rect);
    void Cleanup();
    // A hit-stop: game time almost still for a moment of real time, so a death lands. Leaves
    // the time scale alone if anything else (a pause) changed it meanwhile.
    void HitStop();

    // Interface pixels per reference pixel, from the field height at setup.
    float uiScale() const { return uiScale_; }

  private:
    void ShowText(Vec2 pos, int32_t value, FloatRange sizes, bool multiplier);
    // Moves every text showing out of the way of the player and of the texts before it.
    void LayOutTexts();
    const Node* playerCreature_ = nullptr;
    std::vector<ScoreText*> shown_; // scratch lists of the layout, kept between frames
    std::vector<Bounds2> taken_;
    std::vector<PopupIcon*> burst_; // scratch list of a purchase burst, kept between bursts
    float uiScale_ = 1;
};
