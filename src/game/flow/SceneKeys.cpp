/*
 * Produces the key reference by running the normal table code on a listing instead of a file, so
 * the reference follows the tables themselves.
 */
#include "game/flow/SceneKeys.hpp"

#include "engine/scenedata/SceneData.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/looks/LookMaterials.hpp"

std::vector<KeyEntry> ListSceneKeys() {
    SceneData listing = SceneData::Listing();
    (void)CheckOnScratchScene({}, [&](Scene&, GameControllers& controllers) {
        // Nothing is read, so no rule can fail; the checks across tables need values.
        if (auto r = ApplyControllerTables(listing, controllers); !r) return r;
        return Apply(listing, "Looks", LookBook::Of(*controllers.scene).looks);
    });
    // The listing is declared outside the scratch scene, so its entries can be collected after
    // that scene is gone.
    return listing.Listed();
}

std::string SceneKeyReference() {
    return "# Every key of scene/game.toml: its default, what it means, its type and rules.\n"
           "# The file sets each value; a key it leaves out takes the default shown.\n\n" +
           FormatKeyReference(ListSceneKeys());
}
