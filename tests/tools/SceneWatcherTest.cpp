// Live scene reload: a changed file is checked at once and goes live at the next round's
// Reset, before that round's cave is made; a broken file keeps the running values and shows its
// error; values made once at setup are named and held for a rebuild.

#include "tools/SceneWatcher.hpp"
#include "TextFile.hpp"
#include "creatures/GameRig.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Text.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/flow/GameInterface.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Watched {
    fs::path dir = fs::temp_directory_path() / ("bitcave-watch-" + std::to_string(getpid()));
    std::string shipped = ReadFile(DefaultSceneFile());
    SceneData* data = nullptr;
    SceneData* ui = nullptr;
    std::unique_ptr<SceneWatcher> watcher;
    std::unique_ptr<GameRig> rig;
    MapGenerator::GenerationTrace cave; // each new cave's stages

    Watched() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "game.toml") << shipped;
        std::ofstream(dir / "ui.toml") << ReadFile(DefaultInterfaceFile());
        watcher = std::make_unique<SceneWatcher>((dir / "game.toml").string(), (dir / "ui.toml").string(),
                                                 &data, &ui);
        Log::SetEnabled(false);
        rig = std::make_unique<GameRig>(true, 8, [this](GameControllers& controllers) {
            watcher->Attach(controllers.gameMaster->scene(), controllers);
            controllers.mapGenerator->trace = &cave;
        });
        Log::SetEnabled(true);
    }
    ~Watched() { fs::remove_all(dir); }

    void Edit(const std::string& from, const std::string& to) {
        std::string text = ReadFile(dir / "game.toml");
        auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(dir / "game.toml", std::ios::trunc) << text;
    }
    GameMaster& gm() { return *rig->gm; }
    // From a round in play to the next round's Reset: a crash, then the replay control.
    void ToNextReset() {
        rig->Turn(0);
        ASSERT_TRUE(rig->RunUntil([&] { return gm().status.gameState == GameState::Ended; }, 1200));
        int resets = 0;
        gm().events.Reset += [&resets] { ++resets; };
        gm().ReplayingCall();
        ASSERT_TRUE(rig->RunUntil([&] { return resets > 0; }, 600));
    }
};
} // namespace

TEST(SceneWatcher, AChangeWaitsForTheNextResetAndShapesThatRoundsCave) {
    Watched w;
    ASSERT_TRUE(w.rig->ToPlaying());
    w.Edit("randomFillPercent = 46", "randomFillPercent = 20");
    LogCapture log;
    w.watcher->Poll();
    EXPECT_TRUE(log.Contains("MapGenerator.randomFillPercent 46 -> 20: applies at the next round"));
    EXPECT_TRUE(w.watcher->pending());
    w.rig->Frames(30);
    EXPECT_EQ(w.rig->controllers->mapGenerator->randomFillPercent, 46) << "never in a round";

    w.ToNextReset();
    EXPECT_TRUE(log.Contains("scene watch: applied [MapGenerator] at Reset"));
    EXPECT_EQ(w.rig->controllers->mapGenerator->randomFillPercent, 20);
    // The Reset's own cave was filled with the new value: made again from its seed, it is the
    // cave of 20 and not that of 48.
    CaveGrid made = w.cave.fill;
    MapGenerator& gen = *w.rig->controllers->mapGenerator;
    gen.useRandomSeed = false;
    auto fillWith = [&](float percent) {
        gen.randomFillPercent = percent;
        gen.GenerateMap();
        return w.cave.fill == made;
    };
    EXPECT_FALSE(fillWith(48));
    EXPECT_TRUE(fillWith(20));
    EXPECT_FALSE(w.watcher->pending());
    ASSERT_NE(w.data, nullptr) << "a rebuild takes the new file";
}

TEST(SceneWatcher, ABrokenFileKeepsTheRunningValuesAndShowsItsErrorUntilFixed) {
    Watched w;
    ASSERT_TRUE(w.rig->ToPlaying());
    w.Edit("randomFillPercent = 46", "randomFillPercent = 460");
    LogCapture log;
    w.watcher->Poll();
    std::string error = w.watcher->error();
    EXPECT_NE(error.find("MapGenerator.randomFillPercent"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    ASSERT_NE(w.watcher->errorLine(), nullptr);
    Node* line = w.watcher->errorLine()->node().parent(); // the band the line sits in
    EXPECT_TRUE(line->ActiveInHierarchy());
    EXPECT_EQ(w.watcher->errorLine()->text, error);

    w.ToNextReset();
    EXPECT_EQ(w.rig->controllers->mapGenerator->randomFillPercent, 46) << "the running value stays";
    EXPECT_TRUE(line->ActiveInHierarchy()) << "until the file is fixed";

    w.Edit("randomFillPercent = 460", "randomFillPercent = 46");
    w.watcher->Poll();
    EXPECT_EQ(w.watcher->error(), "");
    EXPECT_FALSE(line->ActiveInHierarchy());
    EXPECT_TRUE(log.Contains("scene watch: the error is fixed"));
}

TEST(SceneWatcher, ValuesMadeAtSetupAreNamedAndTheirTableWaitsForARebuild) {
    Watched w;
    ASSERT_TRUE(w.rig->ToPlaying());
    w.Edit("enemyCreatureGroup = { spawnRange = [2, 6] }",
           "enemyCreatureGroup = { spawnRange = [1, 9] }");
    w.Edit("spawnInterval = [0.2, 0.6]", "spawnInterval = [0.3, 0.8]");
    w.Edit("absorbTime = 0.12 ", "absorbTime = 0.4 ");
    LogCapture log;
    w.watcher->Poll();
    EXPECT_TRUE(log.Contains(
        "SpawnMaster.enemyCreatureGroup.spawnRange [2, 6] -> [1, 9]: needs the scene rebuilt "
        "(the creature pools are filled at setup)"));
    EXPECT_TRUE(log.Contains(
        "SpawnMaster.spawnInterval [0.2, 0.6] -> [0.3, 0.8]: waits with [SpawnMaster] for a rebuild"));
    w.ToNextReset();
    EXPECT_EQ(w.rig->controllers->spawnMaster->enemyCreatureGroup->spawnRange, (IntRange{2, 6}));
    EXPECT_FLOAT_EQ(w.rig->controllers->spawnMaster->spawnInterval.x, 0.2f);
    EXPECT_FLOAT_EQ(w.rig->controllers->creatureMaster->absorbTime, 0.4f)
        << "the other table goes live";

    // A rebuild takes the held values; the run is no longer the files it started with.
    int told = 0;
    w.watcher->applied = [&told] { ++told; };
    Log::SetEnabled(false);
    w.rig->engine.LoadSceneNow(0);
    Log::SetEnabled(true);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(log.Contains("scene watch: the scene was built again from the changed files"));
    LogCapture quiet;
    w.watcher->Poll();
    EXPECT_TRUE(quiet.lines().empty()) << "nothing new to say after the rebuild";
}

TEST(SceneDiff, TablesAreCutAtTheirHeadersAndSwapped) {
    const std::string a = "[A]\nx = 1\n[A.sub]\ny = [\n  [1, 2],\n]\n[[B.list]]\nz = 1\n[C]\nw = 2\n";
    const std::string b = "[A]\nx = 5\n[A.sub]\ny = [\n  [1, 2],\n]\n[[B.list]]\nz = 1\n[[B.list]]\nz = 2\n[C]\nw = 2\n";
    EXPECT_EQ(TablesText(a, {"A"}), "[A]\nx = 1\n[A.sub]\ny = [\n  [1, 2],\n]\n");
    std::string swapped = ReplaceTables(a, b, {"B"});
    EXPECT_NE(swapped.find("z = 2"), std::string::npos);
    EXPECT_NE(swapped.find("x = 1"), std::string::npos);
    auto changes = DiffSceneTexts(a, b, "t.toml");
    ASSERT_TRUE(changes) << changes.error();
    std::vector<std::string> seen;
    for (auto& c : *changes) seen.push_back(Describe(c));
    EXPECT_EQ(seen, (std::vector<std::string>{"A.x 1 -> 5", "B.list[1].z (new) -> 2"}));
}
