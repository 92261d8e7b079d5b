/*
 * Turns the game master's round events into named triggers, and reports the screen that some of
 * them lead to by a routine 0.3 seconds later. Ending, Reset and Exiting are traced but leave
 * uiState as it was. Setup has to run before the first event is raised.
 */
#include "game/flow/UIMaster.hpp"

#include "engine/Node.hpp"
#include "engine/Trace.hpp"
#include "game/flow/GameMaster.hpp"

void UIMaster::Setup(GameMaster& g) {
    gm = &g;
    // The handlers capture this and are not removed here, so this component must live as long as g
    // can raise events.
    g.MainMenu += [this] { MainMenu(); };
    g.Starting += [this] { Starting(); };
    g.Ending += [this] { Ending(); };
    g.Ended += [this] { Ended(); };
    g.Reseting += [this] { Reseting(); };
    g.Spawning += [this] { Replaying(); };
}

void UIMaster::SetUIState(UIState state) {
    // Setting the state it already has writes no trace.
    if (state != uiState) Trace::Write({{"uiState", UIStateName(state)}});
    uiState = state;
}

void UIMaster::MainMenu() { Fire("MainMenu"); }
void UIMaster::Starting() { Fire("Starting"); }
void UIMaster::Ending() { Fire("Ending"); }
void UIMaster::Ended() { Fire("Ended"); }
void UIMaster::Reseting() { Fire("Reset"); }
void UIMaster::Replaying() { Fire("Replaying"); }
void UIMaster::Exiting() { Fire("Exiting"); }

// Until the interface animator is in, screens report themselves after a short delay.
void UIMaster::Fire(const std::string& trigger) {
    Trace::Write({{"trigger", trigger}});
    if (trigger == "MainMenu") node().StartRoutine(ReportAfter(UIState::MainMenu, 0.3f));
    else if (trigger == "Starting" || trigger == "Replaying")
        node().StartRoutine(ReportAfter(UIState::Playing, 0.3f));
    else if (trigger == "Ended") node().StartRoutine(ReportAfter(UIState::Ended, 0.3f));
}

Routine UIMaster::ReportAfter(UIState state, float seconds) {
    co_await WaitSeconds{seconds};
    SetUIState(state);
}
