// Many rounds of the whole game, headless, with the shipped scene data and interface, played
// through the controls: keys start, replay and leave, the banner and the video's skip control
// are tapped. Checks replays and exits, quests completing and paying, a reward video watched and
// one skipped, transition cards between rounds, and the save file after every round.

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Trace.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ads/AdCard.hpp"
#include "game/ads/AdMaster.hpp"
#include "game/ads/StandInAdService.hpp"
#include "game/creatures/Player.hpp"
#include "game/data/DataMaster.hpp"
#include "game/data/SaveFile.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/menus/QuestMaster.hpp"
#include "game/menus/ScoreMenu.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/round/Round.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {
// Runs the whole game in this process. The pointers are filled in by the scene builder and refer
// to objects of the scene, so they are not freed here. The builder captures this, so a Game must
// stay where it was constructed.
struct Game {
    fs::path folder = fs::temp_directory_path() / "bitcave-e2e-rounds";
    // Declared before the engine, so it is destroyed after it: the scene options keep a pointer to
    // this data.
    std::optional<SceneData> data;
    Engine engine;
    GameControllers* controllers = nullptr;
    GameMaster* gm = nullptr;
    Round* round = nullptr;
    AdCard* card = nullptr;
    // Constructed before the constructor's body runs, so messages from building the scene are
    // captured too.
    LogCapture log;

    Game() {
        fs::remove_all(folder);
        // Seeded before the scene is built, so the caves and offers repeat from run to run.
        Random::Seed(20240611);
        auto loaded = SceneData::LoadFile(DefaultSceneFile());
        // A constructor cannot use ASSERT, which returns from the function.
        EXPECT_TRUE(loaded) << loaded.error();
        data = std::move(*loaded);
        GameSceneOptions options;
        options.sceneData = &*data;
        options.dataDir = folder.string();
        engine.input().SetScreenSize({540, 960});
        // The options are captured by copy because the engine keeps this function after the
        // constructor's local has gone.
        engine.RegisterScene("Game", [this, options](Scene& s) {
            controllers = &BuildGameScene(s, options);
            gm = controllers->gameMaster;
            round = &Round::Of(*controllers->scene);
            // Short videos offered every round, a transition card whenever one is ready, and
            // easy quests that finish in a round or two.
            auto* ads = dynamic_cast<StandInAdService*>(controllers->adMaster->service);
            // A video lasts 1.5 s and can be skipped after 0.5 s, which leaves one second in which
            // the test can tap the skip control.
            ads->readyDelay = 0.2f;
            ads->videoTime = 1.5f;
            ads->skipTime = 0.5f;
            DataMaster& dm = *controllers->dataMaster;
            dm.rewardRoundCountdown = {0, 1};
            dm.adRoundCountdown = {0, 1};
            dm.adBitCountdown = {0, 1};
            // Far above the eight rounds played, so the rating request stays out of the way of the
            // reward offer.
            dm.rateRoundCountdown = {1000, 1001};
            // A round that ends against a wall eats no Bits: no Collect quests here.
            for (QuestClass& row : controllers->questMaster->questClasses) {
                // Hard quests keep their shipped targets. Easy ones get a target low enough to be
                // completed several times in this session.
                if (row.isHard) continue;
                row.targetValueRange = {1, 2};
                if (row.questType == QuestType::Collect) row.questType = QuestType::Rounds;
            }
        });
        // Runs the builder above at once. The card lookup has to follow it, since controllers is
        // null until then.
        engine.LoadSceneNow(0);
        card = controllers->adMaster->node().GetComponentInChildren<AdCard>(true);
    }

    void Frame() {
        engine.input().BeginFrame();
        // A fixed step of 1/60 s, so 60 frames are one second of game time however fast the test
        // runs.
        engine.Tick(1.0 / 60.0);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Tests the condition before each frame, so one that already holds costs no frame. The default
    // limit of 3600 frames is one minute of game time. The last call also catches a condition met
    // by the final frame.
    template <class F> bool RunUntil(F done, int maxFrames = 60 * 60) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            Frame();
        return done();
    }
    // Holds the key for the given number of frames and uses one more to release it: a value of 3
    // ticks once for the press, twice held and once for the release, four in all. The type needs
    // its leading colons because this method hides its name.
    void Key(::Key key, int frames = 1) {
        engine.input().BeginFrame();
        engine.input().KeyEvent(key, true);
        engine.Tick(1.0 / 60.0);
        Frames(frames - 1);
        engine.input().BeginFrame();
        engine.input().KeyEvent(key, false);
        engine.Tick(1.0 / 60.0);
    }
    // Press and release fall in separate frames and carry the same touch id, so they read as one
    // finger.
    void Tap(Vec2 at) {
        engine.input().BeginFrame();
        engine.input().TouchEvent(7, TouchPhase::Began, at);
        engine.Tick(1.0 / 60.0);
        engine.input().BeginFrame();
        engine.input().TouchEvent(7, TouchPhase::Ended, at);
        engine.Tick(1.0 / 60.0);
    }
    DataMaster& dm() { return *controllers->dataMaster; }
    ScoreMenu& menu() { return *controllers->scoreMenu; }
    bool OfferShown() { return menu().BannerShows(menu().bitButton); }
    PlayerData Disk() {
        // Saves may still be pending, so they are flushed before the file is read.
        dm().FlushSaves();
        auto r = SaveFile::ReadRecord((folder / SaveFile::kFileName).string());
        EXPECT_TRUE(r) << r.error();
        // A failed read has already been reported. The default record lets the caller's
        // comparisons go on without a null dereference.
        return r ? *r : PlayerData{};
    }
    // Counts whole lines that equal the text, over everything logged since the game was built, so
    // the results are running totals.
    int Count(const std::string& text) {
        int n = 0;
        for (auto& l : log.lines())
            n += l.text == text;
        return n;
    }
};

// Compares the file with the live data field by field. The quests are optional, so their presence
// on disk is asserted before they are dereferenced.
void ExpectSaved(Game& g) {
    PlayerData disk = g.Disk();
    const PlayerData& live = g.dm().data;
    EXPECT_EQ(disk.bestScore, live.bestScore);
    EXPECT_EQ(disk.totalBits, live.totalBits);
    EXPECT_EQ(disk.allTimeBits, live.allTimeBits);
    EXPECT_EQ(disk.rated, live.rated);
    EXPECT_EQ(disk.rewardRoundCountdown, live.rewardRoundCountdown);
    EXPECT_EQ(disk.adRoundCountdown, live.adRoundCountdown);
    EXPECT_EQ(disk.adBitCountdown, live.adBitCountdown);
    EXPECT_EQ(disk.rateRoundCountdown, live.rateRoundCountdown);
    ASSERT_TRUE(disk.easyQuest && disk.hardQuest);
    EXPECT_EQ(*disk.easyQuest, *live.easyQuest);
    EXPECT_EQ(*disk.hardQuest, *live.hardQuest);
}
} // namespace

// Each pass of the loop is one round: start, one turn, a crash, the score screen, perhaps a video,
// then a replay or an exit. The session carries on through all eight, so bits, quests and
// countdowns build up.
TEST(Rounds, ManyRoundsWithReplaysExitsQuestsVideosAndSaves) {
    Game g;
    int watched = 0, skipped = 0, transitions = 0, exits = 0, replays = 0;
    const int rounds = 8;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Only the first round and one that follows an exit begin in the main menu. After a replay
        // the next round starts by itself.
        if (round == 0 || g.round->status().gameState == GameState::Exiting) {
            ASSERT_TRUE(g.RunUntil([&] {
                return g.round->status().gameState == GameState::MainMenu &&
                       g.controllers->uiMaster->uiState == UIState::MainMenu;
            }));
            g.Key(Key::Return); // the play control
        }
        ASSERT_TRUE(g.RunUntil([&] { return g.round->status().gameState == GameState::Playing; }));
        // Alternates the side and holds the turn for 3, 11 or 19 frames, so the rounds do not all
        // fly the same path.
        g.Key(round % 2 ? Key::Right : Key::Left, 3 + round % 3 * 8);
        // Left alone the creature soon meets a wall.
        ASSERT_TRUE(g.RunUntil([&] { return g.round->status().gameState == GameState::Ended; }));
        // The round's state and the interface's are waited for separately, as the score screen can
        // be used only when both are Ended.
        ASSERT_TRUE(g.RunUntil([&] { return g.controllers->uiMaster->uiState == UIState::Ended; }));
        ASSERT_TRUE(g.RunUntil([&] { return g.menu().QuestsSettled(); }));
        g.Frames(150); // celebrations, both bars, the save
        {
            SCOPED_TRACE("after the score screen");
            ExpectSaved(g);
        }

        // The first offer is watched, the second skipped and later ones are left alone.
        if (g.OfferShown() && (watched == 0 || skipped == 0)) {
            bool watch = watched == 0;
            // Read before the tap, because paying the reward changes the total.
            int64_t before = g.dm().GetTotalBits(), offer = g.menu().currentRewardOffer;
            g.Tap(g.menu().bitButton->GetComponent<RectTransform>()->ScreenCenter());
            ASSERT_TRUE(g.RunUntil([&] { return g.card->shown(); }, 60));
            if (watch) {
                // The message alone is not enough: the total is compared only once the bits have
                // finished being paid out.
                ASSERT_TRUE(g.RunUntil([&] {
                    return g.Count("The player watched the video - REWARD!") == 1 &&
                           !g.menu().earningRewardBits;
                }));
                EXPECT_EQ(g.dm().GetTotalBits(), before + offer) << "a watched video pays";
                ++watched;
            } else {
                // 45 frames are 0.75 s, after the 0.5 s skip time and before the video's end at
                // 1.5 s.
                g.Frames(45); // past the skip time
                g.Tap(g.card->skipRect().Center());
                EXPECT_FALSE(g.card->shown());
                // Gives a wrong payment a second to show up before the totals are compared.
                g.Frames(60);
                EXPECT_EQ(g.dm().GetTotalBits(), before) << "a skipped video pays nothing";
                EXPECT_EQ(g.round->status().gameState, GameState::Ended)
                    << "the tap pressed nothing beneath";
                ++skipped;
            }
            SCOPED_TRACE(watch ? "after watching" : "after skipping");
            ExpectSaved(g);
        }

        // Replay with Return, leave with Escape.
        bool exit = round % 3 == 2;
        // Rounds 2 and 5 leave, the other six replay, which gives the totals checked at the end.
        g.Key(exit ? Key::Escape : Key::Return);
        exit ? ++exits : ++replays;
        EXPECT_EQ(g.round->status().gameState, exit ? GameState::Exiting : GameState::Replaying);
        // Between rounds: a transition card whenever the ledger's gate opens.
        ASSERT_TRUE(
            g.RunUntil([&] { return g.card->shown() || g.Count("NEW MAP MADE") > round + 1; }));
        if (g.card->shown()) {
            EXPECT_TRUE(g.controllers->adMaster->adPlaying);
            // The next pass must not press keys while a card is still up.
            ASSERT_TRUE(g.RunUntil([&] { return !g.controllers->adMaster->adPlaying; }));
            ++transitions;
        }
    }
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(skipped, 1);
    EXPECT_GE(transitions, 2);
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(replays, 6);
    EXPECT_GE(g.Count("EASY QUEST COMPLETED!"), 3);
    EXPECT_EQ(g.Count("The player watched the video - REWARD!"), 1);
    EXPECT_EQ(g.Count("The player skipped the video - DO NOT REWARD!"), 1);
    // Every card seen by the loop was also reported as watched, so none was missed or counted
    // twice.
    EXPECT_EQ(g.Count("The player watched a transition ad"), transitions);
}
