// The shipped scene files and the code's declared defaults tell one story: a unit test built on
// the defaults plays the game that ships. Every check here follows from the declarations (the
// scene's key listing), so no key is named by hand unless it is a deliberate difference.

#include "engine/scenedata/SceneData.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/SceneKeys.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/looks/LookData.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Listed {
    std::string_view key; // a key, or a table whose keys all count
    std::string_view why;
};

// Keys scene/game.toml sets to another value than the code's default on purpose.
const std::vector<Listed> kDeliberateOverrides = {};

// Data the file owns: its rows replace a built-in set that only serves a scene file without
// them (and the tests of that set).
const std::vector<Listed> kFileData = {
    {"AudioMaster.sounds", "the effects' synthesis recipes, voiced by ear in the file"},
    {"AudioMaster.music", "the music pattern and its voices"},
    {"AudioMaster.arrangement", "how the music pattern is played through the loop"},
    {"EffectsMaster.digitizerLook", "a particle preset: its only copy is the file's"},
    {"EffectsMaster.explosionLook", "a particle preset: its only copy is the file's"},
    {"EffectsMaster.eatPopLook", "a particle preset: its only copy is the file's"},
    {"Player.trail", "a particle preset: its only copy is the file's"},
    {"Looks.crunch", "a particle preset: its only copy is the file's"},
    {"ColorMaster.shadeControlGroups",
     "which shade each interface role takes; without the table every role takes the main one"},
};

bool Covers(std::string_view listed, std::string_view key) {
    return key == listed || (key.starts_with(listed) && key[listed.size()] == '.');
}

bool ListedIn(const std::vector<Listed>& list, std::string_view key) {
    return std::any_of(list.begin(), list.end(),
                       [&](const Listed& l) { return Covers(l.key, key); });
}

std::string Unlisted(const SceneData& data, const std::vector<Listed>& fileData) {
    std::string out;
    for (const std::string& key : data.Overrides()) {
        if (!ListedIn(fileData, key) && !ListedIn(kDeliberateOverrides, key))
            out += "\n  " + data.DisplayName() + ":" + std::to_string(data.LineOf(key)) + ": " +
                   key + " differs from its default";
    }
    return out;
}

TEST(ShippedTuning, TheGameFileChangesNoDefaultThatIsNotListed) {
    auto data = SceneData::LoadFile(DefaultSceneFile());
    ASSERT_TRUE(data) << data.error();
    // A scratch scene applies the file to freshly built controllers: to their defaults.
    auto checked = ValidateSceneFile(*data);
    ASSERT_TRUE(checked) << checked.error();
    // The looks live outside the scene and may hold the file's values already: read them
    // again into fresh ones.
    LookData looks;
    ASSERT_TRUE(Apply(*data, "Looks", looks));
    EXPECT_EQ(Unlisted(*data, kFileData), "")
        << "\nSet the default in the key's line of its class's tunable list to the shipped value, "
           "or list the key with its reason.";

    // The lists stay short and true: each entry still names something the file changes.
    auto stillChanged = [&](std::string_view listed) {
        return std::any_of(data->Overrides().begin(), data->Overrides().end(),
                           [&](const std::string& key) { return Covers(listed, key); });
    };
    for (const Listed& l : kFileData)
        EXPECT_TRUE(stillChanged(l.key)) << l.key << " no longer differs: drop it from the list";
    for (const Listed& l : kDeliberateOverrides)
        EXPECT_TRUE(stillChanged(l.key)) << l.key << " no longer differs: drop it from the list";
}

// A value of its own: not a list of rows, a named table or a key inside a row (a fresh row is
// blank, the file gives its values).
bool OwnValue(const KeyEntry& e) {
    return !e.value.empty() && e.path.find("[]") == std::string::npos;
}

TEST(ShippedTuning, TheGameFileHoldsEveryTunable) {
    // Every value a designer may tune is in the file, where the watcher and the sweep see it.
    // The file's own data (rows, and the particle presets, which list what they use and leave
    // the rest to the engine's plain burst) is written as far as it goes.
    auto data = SceneData::LoadFile(DefaultSceneFile());
    ASSERT_TRUE(data) << data.error();
    std::string missing;
    for (const KeyEntry& e : ListSceneKeys())
        if (OwnValue(e) && !ListedIn(kFileData, e.path) && !data->Has(e.path))
            missing += "\n  " + e.path + " = " + e.value + "  # " + e.about;
    EXPECT_EQ(missing, "") << "\nAdd these lines to " << data->DisplayName()
                           << " (bitcave --scene-keys prints them all).";
}

TEST(ShippedTuning, EveryDefaultKeepsItsOwnRules) {
    // A file that leaves a key out gets its default: it must pass the check the file's value
    // would.
    std::string broken;
    for (const KeyEntry& e : ListSceneKeys())
        if (OwnValue(e) && !e.broken.empty())
            broken += "\n  " + e.path + " = " + e.value + ": " + e.broken;
    EXPECT_EQ(broken, "");
}

TEST(ShippedTuning, TheInterfaceFileChangesNoDefault) {
    // Its widgets and animations are the file's own data; only the canvas has defaults.
    const std::vector<Listed> interfaceData = {
        {"Game.animators", "the canvas's own animations, which only the file defines"},
    };
    auto data = SceneData::LoadFile(DefaultInterfaceFile());
    ASSERT_TRUE(data) << data.error();
    auto checked = ValidateInterfaceFile(*data);
    ASSERT_TRUE(checked) << checked.error();
    EXPECT_EQ(Unlisted(*data, interfaceData), "");
}

} // namespace
