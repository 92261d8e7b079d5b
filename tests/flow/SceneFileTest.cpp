/*
 * Checks how scene and interface files are loaded and judged. Text or a file first becomes
 * SceneData, which fails only on what cannot be read; ValidateSceneFile then tries the values on a
 * scratch scene and reports the first fault by file, line and key. LoadSceneFiles takes a scene
 * file and an interface file together and can leave the second step out. The last test validates
 * an edited file beside a running scene and compares that scene before and after.
 */
#include "TextFile.hpp"
#include "engine/Engine.hpp"
#include "engine/Templates.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/SceneFiles.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/looks/LookMaterials.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <utility>

TEST(SceneFile, TheShippedSceneDataIsValid) {
    auto data = SceneData::LoadFile(DefaultSceneFile());
    ASSERT_TRUE(data) << data.error();
    auto checked = ValidateSceneFile(*data);
    EXPECT_TRUE(checked) << checked.error();
}

TEST(SceneFile, ABadValueNamesFileKeyAndRule) {
    auto data = SceneData::LoadText("[GameMaster]\ngameProgressionThreshold = 0\n", "bad.toml");
    ASSERT_TRUE(data);
    auto checked = ValidateSceneFile(*data);
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.error().find("bad.toml:2: GameMaster.gameProgressionThreshold"), std::string::npos)
        << checked.error();
    // A misspelt key is well-formed text, so it loads; validation is what refuses it.
    auto unknown = SceneData::LoadText("[GameMaster]\npcTestMood = true\n", "bad.toml");
    ASSERT_FALSE(ValidateSceneFile(*unknown));
}

// The packaged files (the browser's) are only read: the checks on scratch scenes are skipped, so
// a bad value in either file is not caught there; a file that cannot be read still is.
TEST(SceneFile, PackagedFilesAreReadWithoutTheScratchSceneCheck) {
    const auto dir = std::filesystem::temp_directory_path() / "bitcave-scenefiles-test";
    std::filesystem::create_directories(dir);
    const auto bad = (dir / "bad.toml").string();
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // file is loaded.
    std::ofstream(bad) << "[GameMaster]\ngameProgressionThreshold = 0\n";
    const auto badUi = (dir / "ui.toml").string();
    std::ofstream(badUi) << "[Nowhere]\nnothing = 1\n";
    const std::string ui = DefaultInterfaceFile();
    const std::string scene = DefaultSceneFile();
    // Each bad file is paired with a shipped one, so the error can only come from the bad one.
    EXPECT_NE(LoadSceneFiles(bad, ui).error.find("bad.toml:2"), std::string::npos);
    EXPECT_NE(LoadSceneFiles(scene, badUi).error, "");
    for (const auto& [sceneFile, uiFile] : {std::pair(bad, ui), std::pair(scene, badUi)}) {
        SceneFiles packaged = LoadSceneFiles(sceneFile, uiFile, SceneFileCheck::Packaged);
        EXPECT_EQ(packaged.error, "") << sceneFile << " " << uiFile;
        EXPECT_TRUE(packaged.scene && packaged.interface);
    }
    EXPECT_NE(LoadSceneFiles((dir / "missing.toml").string(), ui, SceneFileCheck::Packaged).error,
              "");
    EXPECT_NE(
        LoadSceneFiles(scene, (dir / "missing.toml").string(), SceneFileCheck::Packaged).error, "");
    // Reached even when a check above fails, since this test uses only EXPECT.
    std::filesystem::remove_all(dir);
}

// Checking a scene file (as the scene watcher does while the game runs) builds a scratch scene
// of its own: the running scene keeps its looks, its templates and its play flag.
TEST(SceneFile, CheckingAFileLeavesTheRunningSceneAlone) {
    const std::string shipped = ReadFile(DefaultSceneFile());
    auto data = SceneData::LoadText(shipped, "game.toml");
    ASSERT_TRUE(data) << data.error();
    Engine engine;
    GameSceneOptions options;
    // The scene is built inside LoadSceneNow from options captured by reference, so the data must
    // be set before that call.
    options.sceneData = &*data;
    engine.RegisterScene("Game", [&](Scene& s) { BuildGameScene(s, options); });
    Scene& live = engine.LoadSceneNow(0);
    engine.Tick(1.0 / 60.0);
    const LookBook& book = LookBook::Of(live);
    ASSERT_FALSE(book.looks.characters.empty());
    // A copy, while book is a reference into the live scene: a change to the scene would show up
    // as a difference between the two.
    const Color playerMain = book.looks.materials[size_t(LookRole::PlayerMain)];
    Templates& templates = Templates::Of(live);
    ASSERT_TRUE(templates.playStarted());

    std::string edited = shipped;
    for (auto [from, to] : {std::pair{"name = \"Tiny Tim\"", "name = \"Tiny Tom\""},
                            std::pair{"PlayerMain = \"#ffffff\"", "PlayerMain = \"#ff0000\""}}) {
        size_t at = edited.find(from);
        // Without this, a reworded shipped file would be validated unedited and the checks below
        // would prove nothing.
        ASSERT_NE(at, std::string::npos) << from;
        edited.replace(at, std::string(from).size(), to);
    }
    auto changed = SceneData::LoadText(edited, "edited.toml");
    ASSERT_TRUE(changed) << changed.error();
    auto checked = ValidateSceneFile(*changed);
    ASSERT_TRUE(checked) << checked.error();

    EXPECT_EQ(book.looks.characters[0].name, "Tiny Tim");
    const Color now = book.looks.materials[size_t(LookRole::PlayerMain)];
    // The edit turns #ffffff into #ff0000, so a leak would show in green and blue; red is the same
    // in both.
    EXPECT_EQ(now.r, playerMain.r);
    EXPECT_EQ(now.g, playerMain.g);
    EXPECT_EQ(now.b, playerMain.b);
    EXPECT_TRUE(templates.playStarted()) << "the running scene's setup is long over";
    EXPECT_TRUE(templates.Has("Enemy"));
}
