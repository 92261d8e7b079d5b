#pragma once
// EffectsMaster: the pooled short-lived effects. Floating score texts, digitize bursts and
// crash explosions over the cave; icon bursts thrown across the interface. Every pool is
// filled at setup from its template; nothing is created during play.

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Range.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderTypes.hpp"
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
    // The impulse and torque of a thrown icon, for a 960 px high field (scaled to the real one).
    FloatRange popupIconHorizontalForceRange{-420, 420};  // kg px / s
    FloatRange popupIconVerticalForceRange{-1750, -1250}; // kg px / s, negative is up
    FloatRange popupIconTorqueRange{-75000, 75000};       // kg px^2 / s^2
    int32_t popupIconQuestAmount = 12;
    int32_t popupIconRewardAmount = 6;
    int32_t popupIconRoundScoreAmount = 10;
    int32_t popupIconBestScoreAmount = 18;
    int32_t popupIconPurchaseAmount = 24;
    int32_t scoreMultiplierCap = 10;                  // value at which a text is at its largest
    FloatRange scoreTextSizeRange{0.36f, 0.5f};       // world units per em
    float scoreTextRise = 0.9f;                       // world units per second the texts float up
    float scoreTextOffset = 0.35f;                    // world units above the eater a text appears
    float scoreTextMergeTime = 0.35f; // seconds: a point text this young takes the next points
    FloatRange scoreMultiplierSizeRange{0.44f, 0.56f}; // world units per em
    float scoreTextGap = 0.08f; // world units kept between texts, and between a text and the player
    // World units round the player's creature's centre kept clear besides what it draws: the
    // Energy glow (0.46) lights up just after the multiplier text the same Energy brings.
    float scoreTextCreatureReach = 0.48f;
    // Keeps texts readable over creatures: #0d0d0fcc.
    Color scoreTextOutlineColor{13 / 255.0f, 13 / 255.0f, 15 / 255.0f, 204 / 255.0f};
    float scoreTextOutlineWidth = 0.045f;                   // ems
    Node* uiEffectsParent = nullptr;
    ColorMaster* colorMaster = nullptr;

    // Pool sizes.
    int32_t scoreTextCount = 16;
    int32_t digitizerCount = 40;
    int32_t digitalExplosionCount = 6;
    int32_t bitPopupIconCount = 30;
    int32_t starPopupIconCount = 30;
    int32_t eatPopCount = 8;
    // Looks of the pooled effects, copied onto every copy at setup.
    ParticleSettings digitizerLook;
    ParticleSettings explosionLook;
    ParticleSettings eatPopLook;
    // Vibration (where the platform has it): a firm buzz when the player's creature dies, a
    // tick when it eats Energy. A setting of its own, apart from the sound and reduced-motion
    // settings, as a phone's silent mode keeps its vibration.
    bool vibration = true;                // the player's setting (SettingsMenu)
    float deathVibrationStrength = 0.8f;  // 0..1
    float deathVibrationTime = 0.22f;     // seconds
    float energyVibrationStrength = 0.4f; // 0..1
    float energyVibrationTime = 0.04f;    // seconds
    float popupIconGravity = 2600;        // px / s^2 on a 960 px high field, downwards
    float referenceHeight = 960;          // px: the field height the icon tuning is given for

    EffectsMaster();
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
    float rewardHomeTime = 0.45f; // seconds reward Bits take to fly into the counter; 0: thrown
    float rewardHomeRadius = 260; // reference pixels out from the counter they start
    float hitStopTime = 0.1f;     // real seconds; 0: none
    float hitStopScale = 0.02f;    // the time scale while it lasts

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
