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
#include "game/round/Round.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>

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
        // The watcher gets the addresses of data and ui, and through them passes on the scene data
        // that a rebuild should use.
        watcher = std::make_unique<SceneWatcher>((dir / "game.toml").string(), (dir / "ui.toml").string(),
                                                 &data, &ui);
        Log::SetEnabled(false);
        // The callback runs while the rig is being built, so the watcher is attached and the cave
        // trace set before the test plays its first round.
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
    // A change is taken once it reads the same twice.
    void Poll() {
        watcher->Poll();
        watcher->Poll();
    }
    GameMaster& gm() { return *rig->gm; }
    // From a round in play to the next round's Reset: a crash, then the replay control.
    void ToNextReset() {
        rig->Turn(0);
        ASSERT_TRUE(rig->RunUntil(
            [&] { return Round::Of(gm().scene()).status().gameState == GameState::Ended; }, 1200));
        int resets = 0;
        Round::Of(gm().scene()).On(RoundEvent::Reset, RoundPhase::Leftovers, "test", [&resets] {
            ++resets;
        });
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
    w.Poll();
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
    w.Poll();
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
    w.Poll();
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
    w.Poll();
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

// An editor that truncates the file and writes it again can be caught in between: an empty (or
// half) file reads as valid with every key removed. It is read again before it is taken.
TEST(SceneWatcher, AFileCaughtHalfWrittenIsReadAgainRatherThanTaken) {
    Watched w;
    ASSERT_TRUE(w.rig->ToPlaying());
    LogCapture log;
    std::ofstream(w.dir / "game.toml", std::ios::trunc) << "";
    w.watcher->Poll();
    EXPECT_TRUE(w.watcher->settling());
    EXPECT_FALSE(w.watcher->pending());
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    // The writer is done by the next look.
    std::ofstream(w.dir / "game.toml", std::ios::trunc) << w.shipped;
    w.Edit("randomFillPercent = 46", "randomFillPercent = 30");
    w.Poll();
    EXPECT_TRUE(w.watcher->pending());
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find("(removed)"), std::string::npos) << line.text;
    EXPECT_TRUE(log.Contains("MapGenerator.randomFillPercent 46 -> 30"));
}

// What may stand where the scene file was: a look never blocks the frame, the problem is said
// once however often the watcher looks, the running values stay, and the file coming back is
// taken again.
TEST(SceneWatcher, AFileThatCannotBeReadIsSaidOnceAndTheValuesStay) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& path);
        const char* said;
    };
    const Case cases[] = {
        {"deleted", [](const fs::path& p) { fs::remove(p); }, "cannot open"},
        {"a pipe", [](const fs::path& p) { fs::remove(p), ::mkfifo(p.c_str(), 0600); }, "a pipe"},
        {"a link to /dev/zero",
         [](const fs::path& p) { fs::remove(p), fs::create_symlink("/dev/zero", p); }, "a device"},
        {"a folder", [](const fs::path& p) { fs::remove(p), fs::create_directory(p); }, "a folder"},
        {"too large",
         [](const fs::path& p) {
             std::ofstream(p, std::ios::app) << "\n";
             fs::resize_file(p, 9u << 20);
         },
         "larger than the 8 MB"},
    };
    Watched w;
    ASSERT_TRUE(w.rig->ToPlaying());
    const fs::path file = w.dir / "game.toml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(file);
        LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 3; ++i)
            w.watcher->Poll();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        int said = 0;
        for (const auto& line : log.lines())
            said += line.text.find(c.said) != std::string::npos;
        EXPECT_EQ(said, 1) << "said once";
        EXPECT_NE(w.watcher->error().find(c.said), std::string::npos) << w.watcher->error();
        EXPECT_FALSE(w.watcher->pending());
        EXPECT_EQ(w.rig->controllers->mapGenerator->randomFillPercent, 46);

        fs::remove_all(file);
        std::ofstream(file) << w.shipped;
        w.Poll();
        EXPECT_TRUE(log.Contains("scene watch: the files can be read again"));
        EXPECT_EQ(w.watcher->error(), "");
    }
}

TEST(SceneDiff, TablesAreCutAtTheirHeadersAndSwapped) {
    // The array spread over several lines has lines that begin with a bracket once their indent is
    // skipped; they must not be taken for table headers.
    const std::string a = "[A]\nx = 1\n[A.sub]\ny = [\n  [1, 2],\n]\n[[B.list]]\nz = 1\n[C]\nw = 2\n";
    const std::string b = "[A]\nx = 5\n[A.sub]\ny = [\n  [1, 2],\n]\n[[B.list]]\nz = 1\n[[B.list]]\nz = 2\n[C]\nw = 2\n";
    // Asking for A brings [A.sub] along and stops at [[B.list]].
    EXPECT_EQ(TablesText(a, {"A"}), "[A]\nx = 1\n[A.sub]\ny = [\n  [1, 2],\n]\n");
    // Only B comes from the second text, with both of its entries; A keeps x = 1 although the
    // second text says 5.
    std::string swapped = ReplaceTables(a, b, {"B"});
    EXPECT_NE(swapped.find("z = 2"), std::string::npos);
    EXPECT_NE(swapped.find("x = 1"), std::string::npos);
    auto changes = DiffSceneTexts(a, b, "t.toml");
    ASSERT_TRUE(changes) << changes.error();
    std::vector<std::string> seen;
    for (auto& c : *changes) seen.push_back(Describe(c));
    // List entries count from 0, so the added one is B.list[1]. The first entry's z and C.w are
    // equal in both texts and give no line.
    EXPECT_EQ(seen, (std::vector<std::string>{"A.x 1 -> 5", "B.list[1].z (new) -> 2"}));
}
