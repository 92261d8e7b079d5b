/*
 * Describes the audio controller, whose setup dereferences the data controller, so that one must
 * exist by then.
 */
#include "engine/ui/UiActions.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/flow/ControllerRows.hpp"

ControllerRow AudioMasterRow() {
    ControllerRow row = Row("AudioMaster", "AudioMaster", &GameControllers::audioMaster);
    row.setup = [](GameControllers& c) { c.audioMaster->Setup({*c.dataMaster}); };
    row.actions = [](UiActions& a, GameControllers& c) {
        // Keeps the struct's address, so audioMaster is looked up at the click.
        GameControllers* g = &c;
        a.Add("AudioMaster.MainButtonClick", [g] { g->audioMaster->MainButtonClick(); });
    };
    return row;
}
