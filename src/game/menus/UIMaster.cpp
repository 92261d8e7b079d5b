#include "game/menus/UIMaster.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Trace.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/WidgetLinks.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/menus/PlayingMenu.hpp"
#include "game/menus/SettingsMenu.hpp"
#include "game/round/Round.hpp"

Result<void> UIMaster::BindWidgets(Canvas& c) {
    canvas = &c;
    WidgetLinks w(c, "interface");
    blockerPanel = w.NodeNamed("blockerPanel");
    scoreMenuRect = w.Get<RectTransform>("scoreMenuRect");
    return w.Check();
}

void UIMaster::Setup(const UIMasterContext& c) {
    status = &c.round.status();
    mainMenu = &c.mainMenu;
    settingsMenu = &c.settingsMenu;
    playingMenu = &c.playingMenu;
    mapGenerator = &c.map;
    c.round.On(RoundEvent::MainMenu, RoundPhase::Screens, "UIMaster.MainMenu",
               [this] { MainMenu(); });
    c.round.On(RoundEvent::Starting, RoundPhase::Screens, "UIMaster.Starting",
               [this] { Starting(); });
    c.round.On(RoundEvent::Ending, RoundPhase::Screens, "UIMaster.Ending", [this] { Ending(); });
    c.round.On(RoundEvent::Ended, RoundPhase::Screens, "UIMaster.Ended", [this] { Ended(); });
    c.round.On(RoundEvent::Reseting, RoundPhase::Screens, "UIMaster.Reseting",
               [this] { Reseting(); });
    c.round.On(RoundEvent::Spawning, RoundPhase::Screens, "UIMaster.Replaying",
               [this] { Replaying(); });
    animator = Animator::On(node());
    if (canvas) canvas->screenUp = [this](std::string_view screen) { return ScreenUp(screen); };
    FitToSafeZone();
}

bool UIMaster::ScreenUp(std::string_view screen) const {
    const GameState state = status->gameState;
    // The score screen is coming in (from the "Ended" trigger) or is up.
    const bool scoreScreen = uiState == UIState::Ending || uiState == UIState::Ended;
    if (screen == "MainMenu") // also up at the first frame, before the cycle has raised MainMenu
        return uiState == UIState::MainMenu && state == GameState::MainMenu;
    if (screen == "Starting") // the play control, and again as the menu leaves after a press
        return (uiState == UIState::MainMenu || uiState == UIState::Starting) &&
               (state == GameState::MainMenu || state == GameState::Starting);
    if (screen == "Playing") // from Ready until the round ends
        return uiState == UIState::Playing && state == GameState::Playing;
    if (screen == "Ended") // the score screen is up, until replay or exit is chosen
        return uiState == UIState::Ended && state == GameState::Ended;
    if (screen == "Exiting") // the exit control: from the screen's first drawn frame
        return scoreScreen && state == GameState::Ended;
    if (screen == "Replaying") // the replay control, the same, and again as the screen leaves
        return scoreScreen && (state == GameState::Ended || state == GameState::Replaying);
    return screen == UIStateName(uiState);
}

void UIMaster::FitToSafeZone() {
    // The map generator's scene values (fractions of the field), not the zones it computed.
    const FloatRange& w = mapGenerator->widthSafeZone;
    const FloatRange& h = mapGenerator->heightSafeZone;
    auto fit = [](RectTransform* r, Vec2 min, Vec2 max) {
        if (r) r->SetAnchors(min, max);
    };
    // The menus sit centred with equal margins; the in-round display and the score screen
    // keep the safe zone's own bottom margin.
    fit(mainMenu->mainMenuCenterRect, {w.x, 1 - h.y}, {w.y, h.y});
    fit(settingsMenu->settingsMenuCenterRect, {w.x, 1 - h.y}, {w.y, h.y});
    fit(playingMenu->playingMenuCenterRect, {w.x, h.x}, {w.y, h.y});
    fit(scoreMenuRect, {w.x, h.x}, {w.y, h.y});
}

void UIMaster::SetUIState(UIState state) {
    if (state == uiState) return;
    Trace::Write({{"uiState", UIStateName(state)}});
    uiState = state;
    // The blocker guards an action on the screen that raised it; with that screen gone the
    // action never completes, and a blocker left up would cover every screen after it.
    if (blockerPanel && blockerPanel->activeSelf()) {
        Log::Info("the screen changed under the input blocker: lowered");
        ToggleBlockerPanel(false);
    }
}

void UIMaster::MainMenu() {
    Fire("MainMenu");
}
void UIMaster::Starting() {
    Fire("Starting");
}
void UIMaster::Ending() {
    Fire("Ending");
}
void UIMaster::Ended() {
    Fire("Ended");
}
void UIMaster::Reseting() {
    Fire("Reset");
}
void UIMaster::Replaying() {
    Fire("Replaying");
}
void UIMaster::Exiting() {
    Fire("Exiting");
}

void UIMaster::Fire(std::string_view trigger) {
    Trace::Write({{"trigger", trigger}});
    if (animator) animator->SetTrigger(trigger);
}

void UIMaster::ToggleBlockerPanel(bool toggle) {
    blockerPanel->SetActive(toggle);
}
