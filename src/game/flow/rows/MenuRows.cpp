/*
 * Describes how the menus, their manager and the quest controller are connected to the game and to
 * the interface. Every row here has a setup step that passes in other controllers and a bind step
 * that hands the canvas to the controller and returns its result. All but the quest row also
 * register named actions, which the interface can call. The menus and the UI master refer to each
 * other, so all of them must be built before the first setup runs.
 */
#include "engine/ui/UiActions.hpp"
#include "game/flow/ControllerRows.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/menus/PlayingMenu.hpp"
#include "game/menus/QuestMaster.hpp"
#include "game/menus/QuestView.hpp"
#include "game/menus/ScoreMenu.hpp"
#include "game/menus/SettingsMenu.hpp"
#include "game/menus/SettingsToggleButton.hpp"
#include "game/menus/UIMaster.hpp"

#include <string>
#include <vector>

ControllerRow UIMasterRow() {
    ControllerRow row = Row("UIMaster", "UI", &GameControllers::uiMaster);
    row.setup = [](GameControllers& c) {
        // The three menus and the map generator are dereferenced here, so each must already exist,
        // though their own setup may still be to come.
        c.uiMaster->Setup(
            {RoundOf(c), *c.mainMenu, *c.settingsMenu, *c.playingMenu, *c.mapGenerator});
    };
    row.bind = [](GameControllers& c, Canvas& canvas, SceneData&) {
        return c.uiMaster->BindWidgets(canvas);
    };
    row.actions = [](UiActions& a, GameControllers& c) {
        // Handlers capture this pointer rather than a controller, so the controller is looked up
        // when the action fires. GameControllers must therefore outlive the registered actions.
        GameControllers* g = &c;
        std::vector<std::string> states;
        // Keeps each name at the index of its enum value, which lets the handler below turn an
        // index back into a state. This needs the UIState values to run from 0 to kUIStateCount -
        // 1 without gaps.
        for (int i = 0; i < kUIStateCount; ++i)
            states.push_back(UIStateName(UIState(i)));
        a.Add(
            "UIMaster.SetUIState", UiArgKind::Name,
            [g, states](const UiArg& arg) {
                // Compares the text with each name; a match at index 2, say, sets UIState(2), and
                // a name not in the list changes nothing. The handler owns a copy of the list, as
                // the local one is gone by the time it runs.
                for (size_t i = 0; i < states.size(); ++i)
                    if (states[i] == arg.text) g->uiMaster->SetUIState(UIState(i));
            },
            states);
        a.Add("UIMaster.Exiting", [g] { g->uiMaster->Exiting(); });
        a.Add("UIMaster.ToggleBlockerPanel", UiArgKind::Bool,
              [g](const UiArg& arg) { g->uiMaster->ToggleBlockerPanel(arg.flag); });
    };
    return row;
}

ControllerRow MainMenuRow() {
    ControllerRow row = Row("MainMenu", "MainMenu", &GameControllers::mainMenu);
    row.setup = [](GameControllers& c) {
        // The settings menu alone goes in as a pointer; the other controllers are dereferenced and
        // must exist.
        c.mainMenu->Setup({RoundOf(c), *c.player, *c.dataMaster, *c.uiMaster, *c.audioMaster,
                           *c.effectsMaster, c.settingsMenu});
    };
    row.bind = [](GameControllers& c, Canvas& canvas, SceneData&) {
        return c.mainMenu->BindWidgets(canvas);
    };
    row.actions = [](UiActions& a, GameControllers& c) {
        GameControllers* g = &c;
        // The argument is declared as Int here and read back through arg.Int(), so the two must be
        // changed together.
        a.Add("MainMenu.SwitchSkin", UiArgKind::Int,
              [g](const UiArg& arg) { g->mainMenu->SwitchSkin(arg.Int()); });
        a.Add("MainMenu.TryUnlockCharacter", [g] { g->mainMenu->TryUnlockCharacter(); });
        a.Add("MainMenu.CharacterBought", [g] { g->mainMenu->CharacterBought(); });
        a.Add("MainMenu.DisplayButtons", [g] { g->mainMenu->DisplayButtons(); });
    };
    return row;
}

ControllerRow SettingsMenuRow() {
    ControllerRow row = Row("SettingsMenu", "SettingsMenu", &GameControllers::settingsMenu);
    row.setup = [](GameControllers& c) {
        c.settingsMenu->Setup({*c.dataMaster, *c.audioMaster, c.colorMaster, c.effectsMaster});
    };
    // Unlike the other menus, this one also needs the scene description to bind its widgets.
    row.bind = [](GameControllers& c, Canvas& canvas, SceneData& description) {
        return c.settingsMenu->BindWidgets(canvas, description);
    };
    row.actions = [](UiActions& a, GameControllers& c) {
        GameControllers* g = &c;
        a.Add("SettingsMenu.ToggleSettingsMenu", UiArgKind::Bool,
              [g](const UiArg& arg) { g->settingsMenu->ToggleSettingsMenu(arg.flag); });
        a.Add("SettingsMenu.ToggleInfoMenu", UiArgKind::Bool,
              [g](const UiArg& arg) { g->settingsMenu->ToggleInfoMenu(arg.flag); });
        a.Add("SettingsMenu.OpenPrivacyPolicy", [g] { g->settingsMenu->OpenPrivacyPolicy(); });
        // The button is reached through the menu at the moment of the press, so the action can be
        // registered before the button is bound; it must be bound before the first press.
        a.Add("SettingsMenu.soundButton.ToggleButton",
              [g] { g->settingsMenu->soundButton->ToggleButton(); });
        a.Add("SettingsMenu.musicButton.ToggleButton",
              [g] { g->settingsMenu->musicButton->ToggleButton(); });
        a.Add("SettingsMenu.motionButton.ToggleButton", [g] {
            // The motion button may be missing, in which case the action stays registered and does
            // nothing.
            if (g->settingsMenu->motionButton) g->settingsMenu->motionButton->ToggleButton();
        });
        a.Add("SettingsMenu.vibrationButton.ToggleButton", [g] {
            // Checked at each press, like the motion button, so a button bound after registration
            // still works.
            if (g->settingsMenu->vibrationButton) g->settingsMenu->vibrationButton->ToggleButton();
        });
    };
    return row;
}

ControllerRow PlayingMenuRow() {
    ControllerRow row = Row("PlayingMenu", "PlayingMenu", &GameControllers::playingMenu);
    row.setup = [](GameControllers& c) {
        // Takes references to what the menu cannot do without and pointers for the last four
        // controllers.
        c.playingMenu->Setup({RoundOf(c), *c.player, *c.dataMaster, *c.audioMaster, c.settingsMenu,
                              c.creatureMaster, c.uiMaster, c.mapGenerator});
    };
    row.bind = [](GameControllers& c, Canvas& canvas, SceneData&) {
        return c.playingMenu->BindWidgets(canvas);
    };
    row.actions = [](UiActions& a, GameControllers& c) {
        GameControllers* g = &c;
        a.Add("PlayingMenu.PauseToggle", [g] { g->playingMenu->PauseToggle(); });
    };
    return row;
}

ControllerRow ScoreMenuRow() {
    ControllerRow row = Row("ScoreMenu", "ScoreMenu", &GameControllers::scoreMenu);
    row.setup = [](GameControllers& c) {
        // Every controller passed here is dereferenced, so the ad master and quest master must be
        // built even where they have little to do.
        c.scoreMenu->Setup({RoundOf(c), *c.dataMaster, *c.adMaster, *c.audioMaster, *c.uiMaster,
                            *c.effectsMaster, *c.questMaster});
    };
    row.bind = [](GameControllers& c, Canvas& canvas, SceneData&) {
        return c.scoreMenu->BindWidgets(canvas);
    };
    row.actions = [](UiActions& a, GameControllers& c) {
        GameControllers* g = &c;
        a.Add("ScoreMenu.BannerTapped", [g] { g->scoreMenu->BannerTapped(); });
        a.Add("ScoreMenu.BannerActivate", [g] { g->scoreMenu->BannerActivate(); });
    };
    return row;
}

ControllerRow QuestMasterRow() {
    ControllerRow row = Row("QuestMaster", "QuestMaster", &GameControllers::questMaster);
    row.build = [](ControllerBuild& b) {
        // Bare quest cards until the interface puts its own in place.
        auto& master = b.node().AddComponent<QuestMaster>();
        // Each view sits on a child node of its own under the master, and both pointers are set
        // before bind runs, so the master has two views even if no canvas is ever bound.
        master.easyQuestView = &master.node().CreateChild("EasyQuest").AddComponent<QuestView>();
        master.hardQuestView = &master.node().CreateChild("HardQuest").AddComponent<QuestView>();
        b.controllers.questMaster = &master;
    };
    row.setup = [](GameControllers& c) { c.questMaster->Setup({*c.dataMaster, c.player}); };
    row.bind = [](GameControllers& c, Canvas& canvas, SceneData&) {
        return c.questMaster->BindWidgets(canvas);
    };
    return row;
}
