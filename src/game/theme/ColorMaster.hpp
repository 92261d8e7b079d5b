#pragma once
// ColorMaster: the theme's drifting hue panel, its three grey shade groups with their shared
// materials, and the colour transitions between rounds.

#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "engine/Range.hpp"
#include "engine/Routine.hpp"
#include "engine/render/Material.hpp"
#include "engine/scenedata/Tunable.hpp"
#include "game/theme/ShadeControlGroup.hpp"
#include "game/theme/ShadeGroup.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class CameraComponent;
class EffectsLayer;
class Image;
class Node;
class Schema;

// The material colour a part drawn in `shown` needs so that, seen through the hue panel (`panel`,
// its alpha the panel's opacity), it still shows `shown`: each channel lowered by what the panel
// adds and lifted by what it takes away, as far as a channel can go.
Color ThroughPanel(const Color& shown, const Color& panel);

class ColorMaster : public Component {
  public:
    enum class PanelStatus : int32_t { FadedOut = 0, FadedIn = 1 };
    friend constexpr std::array<std::pair<std::string_view, PanelStatus>, 2>
    EnumNames(PanelStatus) {
        return {{{"FadedOut", PanelStatus::FadedOut}, {"FadedIn", PanelStatus::FadedIn}}};
    }

    float panelHue = 0;                             // degrees, 0 <= h < 360
    // clang-format off
#define BITCAVE_COLOR_MASTER_TUNABLES(X) \
    X(PanelStatus, panelStatus, PanelStatus::FadedIn, , "toggled by every completed shift; the round cycle waits for the first shift to turn it") \
    X(float, panelSaturation, 70, .Between(0.0f, 100.0f), "percent saturation of the hue panel") \
    X(float, panelVisibility, 100, .Between(0.0f, 100.0f), "percent value (HSV) of the hue panel") \
    X(float, panelAlpha, 16, .Between(0.0f, 100.0f), "percent opacity of the hue panel") \
    X(int32_t, shadeStart, 95, .Between(0, 100), "percent grey of the main shade, for the recolour key") \
    X(int32_t, shadeOffset, -38, .Between(-100, 100), "percent grey from one shade to the next: secondary, then background") \
    X(float, shiftTime, 0.25f, .Between(0.0f, 600.0f), "seconds: the round-end and round-start shifts of a replay") \
    X(FloatRange, shiftRange, (FloatRange{25, 70}), .Within(-360.0f, 360.0f), "degrees of hue per round transition") \
    X(float, reducedMotionShiftShare, 0.3f, .Between(0.0f, 1.0f), "of each shift, when the player has asked for reduced motion") \
    X(float, floorLift, 0.12f, .Between(0.0f, 1.0f), "of the way from the background to the main shade the floor goes between rounds: 1 a full flash (none with reduced motion)") \
    X(Color, dangerColor, Color(1, 152 / 255.0f, 160 / 255.0f), , "the enemies' danger rim as seen through the hue panel: its material makes up for the tint, so threats stay red in every theme")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_COLOR_MASTER_TUNABLES)
    ShadeGroup mainShadeGroup;
    ShadeGroup secondaryShadeGroup;
    ShadeGroup backgroundShadeGroup;
    // The stored record of control groups whose type is Special: a scene asset that the
    // recolouring leaves alone.
    ShadeGroup specialShadeGroup;
    std::vector<ShadeControlGroup> shadeControlGroups; // one per role
    bool reducedMotion = false;                        // the player's comfort setting
    std::shared_ptr<Material> dangerMaterial = std::make_shared<Material>();
    Image* huePanel = nullptr;
    CameraComponent* mainCamera = nullptr; // the scene's main camera when not given
    EffectsLayer* uiEffectsParent = nullptr;
    Image* settingsMenuImage = nullptr; // the settings menu's backdrop, when there is one

    ColorMaster();
    void Describe(Schema& s);

    // Gives the shade materials their colours and the control groups their stored records,
    // before any shade control of the scene asks for one.
    void Awake() override;
    // splashHue: the boot splash's hue, which carries over; none: a random one.
    void Setup(std::optional<float> splashHue = std::nullopt);

    // One transition, a step per frame; ends by toggling panelStatus.
    Routine ColorShift(bool fadeOut, bool noHueShift);
    void FadeIn();
    void FadeOut(bool firstTime);

    // The hue panel's colour for panelHue, and the danger material that makes up for it.
    void SetPanelHue();
    Color PanelColor() const;
    void UpdateColours();
    // The control group of a role, or null (logged with the asking element's name).
    const ShadeControlGroup* GetShadeControlGroup(const Node& tf, ShadeControlType type);
    // The group of a type, or null for Special and unknown types.
    const ShadeGroup* ShadeGroupOf(ShadeGroupType type) const;

  private:
    void PrepareShades();
    bool prepared_ = false;
};
