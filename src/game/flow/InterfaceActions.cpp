/*
 * Connects the operation names used by the interface description to calls on the controllers. Each
 * entry pairs a name with a small handler, and those that take an argument also declare its kind,
 * so the handler reads the matching part of UiArg. Registering calls no controller; the work
 * happens when a handler runs.
 */
#include "game/flow/InterfaceActions.hpp"

#include "engine/ui/UiActions.hpp"
#include "game/audio/SettingsMenu.hpp"
#include "game/audio/SettingsToggleButton.hpp"
#include "game/creatures/Player.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/UIMaster.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/menus/PlayingMenu.hpp"
#include "game/menus/ScoreMenu.hpp"

#include <string>
#include <vector>

void RegisterInterfaceActions(UiActions& a, GameMaster& gm) {
    // The handlers outlive this call, so they copy this pointer instead of referring to a local.
    // The GameMaster must live as long as the actions can be run.
    GameMaster* g = &gm;
    a.Add("GameMaster.StartingCall", [g] { g->StartingCall(); });
    a.Add("GameMaster.ReplayingCall", [g] { g->ReplayingCall(); });
    a.Add("GameMaster.ExitingCall", [g] { g->ExitingCall(); });

    std::vector<std::string> states;
    // Relies on the UIState values running from 0 to Exiting without gaps, so that a name's index
    // is also its value. A state added after Exiting would not be offered.
    for (int i = 0; i <= int(UIState::Exiting); ++i)
        states.push_back(UIStateName(UIState(i)));
    a.Add(
        "UIMaster.SetUIState", UiArgKind::Name,
        [g, states](const UiArg& arg) {
            // Turns the name back into its state by position: a match at index 2 sets UIState(2).
            // A name that matches nothing changes nothing.
            for (size_t i = 0; i < states.size(); ++i)
                if (states[i] == arg.text) g->uiMaster->SetUIState(UIState(i));
        },
        states);
    a.Add("UIMaster.Exiting", [g] { g->uiMaster->Exiting(); });
    a.Add("UIMaster.ToggleBlockerPanel", UiArgKind::Bool,
          [g](const UiArg& arg) { g->uiMaster->ToggleBlockerPanel(arg.flag); });

    a.Add("MainMenu.SwitchSkin", UiArgKind::Int,
          [g](const UiArg& arg) { g->mainMenu->SwitchSkin(arg.Int()); });
    a.Add("MainMenu.TryUnlockCharacter", [g] { g->mainMenu->TryUnlockCharacter(); });
    a.Add("MainMenu.CharacterBought", [g] { g->mainMenu->CharacterBought(); });
    a.Add("MainMenu.DisplayButtons", [g] { g->mainMenu->DisplayButtons(); });

    a.Add("SettingsMenu.ToggleSettingsMenu", UiArgKind::Bool,
          [g](const UiArg& arg) { g->settingsMenu->ToggleSettingsMenu(arg.flag); });
    a.Add("SettingsMenu.ToggleInfoMenu", UiArgKind::Bool,
          [g](const UiArg& arg) { g->settingsMenu->ToggleInfoMenu(arg.flag); });
    a.Add("SettingsMenu.OpenPrivacyPolicy", [g] { g->settingsMenu->OpenPrivacyPolicy(); });
    a.Add("SettingsMenu.soundButton.ToggleButton",
          [g] { g->settingsMenu->soundButton->ToggleButton(); });
    a.Add("SettingsMenu.musicButton.ToggleButton",
          [g] { g->settingsMenu->musicButton->ToggleButton(); });
    // The motion and vibration buttons may be absent; their operations stay registered and then do
    // nothing.
    a.Add("SettingsMenu.motionButton.ToggleButton", [g] {
        if (g->settingsMenu->motionButton) g->settingsMenu->motionButton->ToggleButton();
    });
    a.Add("SettingsMenu.vibrationButton.ToggleButton", [g] {
        if (g->settingsMenu->vibrationButton) g->settingsMenu->vibrationButton->ToggleButton();
    });

    a.Add("ScoreMenu.BannerTapped", [g] { g->scoreMenu->BannerTapped(); });
    a.Add("ScoreMenu.BannerActivate", [g] { g->scoreMenu->BannerActivate(); });

    a.Add("PlayingMenu.PauseToggle", [g] { g->playingMenu->PauseToggle(); });
    a.Add("Player.LeftButtonDown", UiArgKind::Bool,
          [g](const UiArg& arg) { g->player->LeftButtonDown(arg.flag); });
    a.Add("Player.RightButtonDown", UiArgKind::Bool,
          [g](const UiArg& arg) { g->player->RightButtonDown(arg.flag); });
}
