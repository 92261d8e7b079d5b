#pragma once
// The game's operations that the interface description may bind to controls and animation
// events ("GameMaster.StartingCall", "MainMenu.SwitchSkin(-1)", "UIMaster.SetUIState(Ended)").

class GameMaster;
class UiActions;

// The handlers reach the controllers through gm when called, so they may be bound before the
// controllers are set up.
void RegisterInterfaceActions(UiActions& actions, GameMaster& gm);
