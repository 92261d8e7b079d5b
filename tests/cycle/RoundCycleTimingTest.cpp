// Two things close together in the round cycle: each of these orders once froze the game,
// lost a round's results or paid twice. Played with the shipped game, through its controls.

#include "CycleGame.hpp"

#include "engine/ui/Panel.hpp"
#include "game/capture/TestMaster.hpp"
#include "game/creatures/CreatureGroup.hpp"
#include "game/creatures/SpawnMaster.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/effects/PopupIcon.hpp"
#include "game/menus/QuestMaster.hpp"
#include "game/menus/QuestView.hpp"
#include "game/round/RoundCycle.hpp"

namespace {
// The frame at which a round left alone after one turn ends against a wall.
uint64_t CrashFrame(uint64_t seed) {
    CycleGame g(seed);
    EXPECT_TRUE(g.StartRound());
    EXPECT_TRUE(g.RunUntil([&] { return g.state() == GameState::Ending; }));
    return g.frame;
}

void PlayTo(CycleGame& g, uint64_t frame) {
    while (g.frame + 1 < frame)
        g.Frame();
}

int ActiveIcons(EffectsMaster& fx) {
    int n = 0;
    for (auto* pool : {&fx.bitPopupIcons, &fx.starPopupIcons})
        for (PopupIcon* icon : *pool)
            n += icon->node().activeSelf();
    return n;
}
} // namespace

TEST(RoundCycle, APauseAsTheCreatureCrashesNeverHoldsTheRoundsEnd) {
    const uint64_t crash = CrashFrame(1);
    struct Case {
        const char* how;
        int before; // frames before the crash
    };
    for (Case c : {Case{"Escape", 1}, Case{"Escape", 2}, Case{"Escape", 0}, Case{"focus", 1},
                   Case{"focus", 0}, Case{"button", 1}}) {
        SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.before) + " frames before");
        CycleGame g(1);
        ASSERT_TRUE(g.StartRound());
        PlayTo(g, crash - uint64_t(c.before));
        std::string how = c.how;
        if (how == "Escape") g.Press(Key::Escape);
        if (how == "focus") g.engine.focusLost.Raise();
        if (how == "button") g.Tap(g.WidgetAt("pauseButton"));
        // A pause that came first holds a live round; the player resumes it.
        g.Frames(30);
        if (g.controllers->playingMenu->pauseState == PlayingMenu::PauseState::Paused) {
            EXPECT_EQ(g.state(), GameState::Playing);
            g.Tap(g.WidgetAt("resumeButton"));
        }
        ASSERT_TRUE(g.ToScoreScreen());
        EXPECT_EQ(g.engine.timeScale(), 1.0f);
        EXPECT_EQ(g.controllers->playingMenu->pauseState, PlayingMenu::PauseState::UnPaused);
        ASSERT_TRUE(g.RunUntil([&] { return g.Logged("HARD QUEST") > 0; }, 600)) << "tallied";
        EXPECT_EQ(g.Disk().bestScore, g.controllers->dataMaster->GetBestScore())
            << "the round was saved";
    }
}

TEST(RoundCycle, ReplayOrHomeCountsFromTheirFirstDrawnFrameAndTheTallyRunsOnce) {
    for (Key choice : {Key::Return, Key::Escape}) {
        SCOPED_TRACE(choice == Key::Return ? "again" : "home");
        CycleGame g(3, [](GameControllers& controllers) {
            RoundCycle(Round::Of(*controllers.scene)).status().pcTestMode = true;
        });
        ASSERT_TRUE(g.StartRound());
        for (int i = 0; i < 20; ++i) // V adds a point a frame while held
            g.Frame([](Input& in) { in.KeyEvent(Key::V, true); });
        g.KeyUp(Key::V);
        const int64_t score = g.controllers->dataMaster->GetRoundScore();
        ASSERT_GT(score, 0);
        g.creature().Explode();
        // Pressed from the death on: nothing happens while the control is not drawn yet, and
        // the first press once it is counts, while the screen still slides in.
        const char* control = choice == Key::Return ? "replayButton" : "exitButton";
        for (int i = 0; i < 120; ++i) {
            const bool drawn = g.WidgetShown(control);
            g.Press(choice);
            if (drawn) break;
            ASSERT_TRUE(g.state() == GameState::Ending || g.state() == GameState::Ended)
                << "nothing before it is drawn";
        }
        EXPECT_NE(g.state(), GameState::Ended) << "the first press on the drawn control counts";
        EXPECT_NE(g.screen(), UIState::Ended) << "while the screen still slides in";
        ASSERT_TRUE(g.RunUntil([&] { return !g.controllers->scoreMenu->FlowRunning(); }, 120))
            << "an overtaken tally ends within a few frames";
        EXPECT_EQ(g.Disk().bestScore, score) << "the best score of a round left at once";
        EXPECT_EQ(g.controllers->questMaster->hardQuestView->quest->currentValue,
                  std::min(score, g.controllers->questMaster->hardQuestView->quest->targetValue))
            << "the score quest counted the round's score, not the next round's zero";
        // The next round ends with one tally: one line per quest.
        ASSERT_TRUE(choice == Key::Return ? g.SwimOff() : g.StartRound());
        const int before = g.Logged("EASY QUEST");
        g.creature().Explode();
        ASSERT_TRUE(g.ToScoreScreen());
        g.Frames(180);
        EXPECT_EQ(g.Logged("EASY QUEST") - before, 1) << "one easy-quest line per round";
    }
}

TEST(RoundCycle, ThePlayControlDoesNothingBeforeTheMainMenuIsUp) {
    CycleGame g(5);
    // Held down from the first frame, pressed again every other frame.
    for (int i = 0; i < 200 && g.Events("MainMenu") == 0; ++i)
        g.Press(Key::Return);
    ASSERT_TRUE(g.RunUntil([&] { return g.screen() == UIState::MainMenu; }));
    EXPECT_EQ(g.Events("Spawning"), 0) << "no replay path before any round";
    g.Frames(20);
    g.Press(Key::Return);
    ASSERT_TRUE(g.RunUntil([&] { return g.state() == GameState::Playing; }));
    EXPECT_EQ(g.Events("MainMenu"), 1);
    EXPECT_EQ(g.Events("Starting"), 1);
    EXPECT_EQ(g.Events("Spawning"), 0);
}

TEST(RoundCycle, NothingSpawnsWhileTheGameIsPaused) {
    CycleGame g(7, [](GameControllers& controllers) {
        RoundCycle(Round::Of(*controllers.scene)).status().pcTestMode = true;
    });
    ASSERT_TRUE(g.StartRound());
    // Progress raises the pools' live limits, so there is always something to spawn.
    for (int i = 0; i < 60; ++i)
        g.Frame([](Input& in) { in.KeyEvent(Key::V, true); });
    g.KeyUp(Key::V);
    int pauses = 0;
    for (int i = 0; i < 40 && g.state() == GameState::Playing; ++i) {
        g.Frames(1 + i % 5);
        g.engine.focusLost.Raise(); // pauses a live round
        if (g.controllers->playingMenu->pauseState != PlayingMenu::PauseState::Paused) continue;
        ++pauses;
        size_t out = g.controllers->creatureMaster->aliveCreatures().size();
        g.Frames(120);
        EXPECT_EQ(g.controllers->creatureMaster->aliveCreatures().size(), out) << "pause " << i;
        g.controllers->playingMenu->CancelPause();
    }
    EXPECT_GT(pauses, 5);
}

TEST(RoundCycle, TheEndOfARoundSendsEveryCreatureOffAtOnceAndClearsTheCave) {
    CycleGame g(9, [](GameControllers& controllers) {
        RoundCycle(Round::Of(*controllers.scene)).status().pcTestMode = true;
        controllers.creatureMaster->playerBaseMoveSpeed =
            0; // it waits in the open while the pools fill
    });
    int measured = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(round == 0 ? g.StartRound() : g.SwimOff())
            << GameStateName(g.state()) << " " << UIStateName(g.screen());
        for (int i = 0; i < 150; ++i) // progress for full pools, then time to fill them
            g.Frame([](Input& in) { in.KeyEvent(Key::V, true); });
        g.KeyUp(Key::V);
        g.Frames(60 * 3);
        if (g.state() == GameState::Playing) { // else it has met its end already
            ++measured;
            EXPECT_GT(g.controllers->creatureMaster->aliveCreatures().size(), 1u);
            g.creature().Explode();
            std::vector<Creature*> alive;
            for (Creature* c : g.controllers->creatureMaster->aliveCreatures())
                if (c->creatureStatus == Creature::CreatureStatus::Alive) alive.push_back(c);
            // The first pass comes after 0.1 s of game time (the death's hit-stop slows it)
            // and gives each a delay of at most 0.25 s.
            const double ended = g.engine.time().time;
            ASSERT_TRUE(g.RunUntil([&] { return g.engine.time().time - ended > 0.35 + 1.5 / 60; }, 120));
            for (Creature* c : alive)
                EXPECT_NE(c->creatureStatus, Creature::CreatureStatus::Alive) << "still waiting";
            // Then a vanishing (0.21 s); one still appearing leaves at the pass after.
            EXPECT_TRUE(g.RunUntil(
                [&] { return g.controllers->creatureMaster->aliveCreatures().empty(); }, 32));
        }
        ASSERT_TRUE(g.ToScoreScreen());
        g.Press(Key::Return);
        ASSERT_EQ(g.state(), GameState::Replaying);
    }
    EXPECT_GE(measured, 2);
}

TEST(RoundCycle, AFingerOrKeyAlreadyDownSteersAsSoonAsTheControlsAreLive) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "key" : "finger");
        CycleGame g(11);
        ASSERT_TRUE(g.RunUntil([&] { return g.screen() == UIState::MainMenu && g.state() == GameState::MainMenu; }));
        g.Press(Key::Space);
        // Down while the in-round display is still sliding in, and never lifted.
        if (key) g.KeyDown(Key::Left);
        else g.Touch(3, g.At(0.2f, 0.97f), TouchPhase::Began);
        ASSERT_TRUE(g.RunUntil([&] { return g.Events("Playing") > 0; }, 120))
            << "the held control turned the creature";
        EXPECT_GT(g.controllers->player->targetDirection, 0);
    }
}

TEST(RoundCycle, PopupIconsGoBackToTheirPoolOnceTheyHaveFallen) {
    CycleGame g(13);
    ASSERT_TRUE(g.RunUntil([&] { return g.screen() == UIState::MainMenu; }));
    EffectsMaster& fx = *g.controllers->effectsMaster;
    Bounds2 rect = Bounds2::FromMinMax({200, 100}, {340, 160});
    for (int blip = 0; blip < 12; ++blip) { // a reward count-up
        fx.PopupIconBurst(PopupIconType::Reward, rect);
        g.Frames(7);
    }
    g.Frames(60 * 5);
    EXPECT_EQ(ActiveIcons(fx), 0) << "fallen icons are free again";
    fx.PopupIconBurst(PopupIconType::Quest, rect);
    EXPECT_GT(ActiveIcons(fx), 0) << "the next burst throws icons";
}

TEST(RoundCycle, CaptureModeHidesTheInRoundDisplayAndCannotBePausedIntoALock) {
    CycleGame g(15, [](GameControllers& controllers) {
        RoundCycle(Round::Of(*controllers.scene)).status().pcTestMode = true;
    });
    ASSERT_TRUE(g.StartRound());
    g.Press(Key::P);
    g.Frames(2);
    for (const char* widget : {"roundScoreText", "pauseButton", "totalBitsText"})
        EXPECT_FALSE(g.WidgetShown(widget)) << widget;
    g.engine.focusLost.Raise();
    g.Press(Key::Escape);
    g.Frames(10);
    EXPECT_EQ(g.engine.timeScale(), 1.0f) << "no pause that nothing could lift";
    // Through the next round's screens the display stays out of the picture.
    g.creature().Explode();
    ASSERT_TRUE(g.RunUntil([&] { return g.state() == GameState::Ended; }));
    g.gm->ReplayingCall();
    ASSERT_TRUE(g.RunUntil([&] { return g.screen() == UIState::Playing; }));
    g.Frames(30);
    EXPECT_FALSE(g.WidgetShown("roundScoreText"));
}

TEST(RoundCycle, AReloadFromAPausedRoundComesBackToTheMenuAndLeavesNothingBehind) {
    CycleGame g(
        17,
        [](GameControllers& controllers) {
            RoundCycle(Round::Of(*controllers.scene)).status().pcTestMode = true;
        },
        true);
    ASSERT_TRUE(g.RunUntil([&] { return g.builds == 1; }, 600));
    ASSERT_TRUE(g.StartRound());
    const int sources = g.audio.SourceCount(), clips = g.audio.ClipCount();
    const size_t focusHandlers = g.engine.focusLost.size();
    for (int reload = 0; reload < 3; ++reload) {
        SCOPED_TRACE("reload " + std::to_string(reload));
        if (g.state() == GameState::Playing) g.engine.focusLost.Raise(); // paused
        g.Press(Key::LeftShift);
        ASSERT_TRUE(g.RunUntil([&, n = reload + 2] { return g.builds == n; }, 600))
            << "the boot scene loads the game again";
        ASSERT_TRUE(g.RunUntil([&] { return g.screen() == UIState::MainMenu && g.state() == GameState::MainMenu; }));
        EXPECT_EQ(g.engine.timeScale(), 1.0f);
        EXPECT_EQ(g.audio.SourceCount(), sources);
        EXPECT_EQ(g.audio.ClipCount(), clips);
        EXPECT_EQ(g.engine.focusLost.size(), focusHandlers);
        int playing = 0;
        for (int i = 0; i < 64; ++i)
            if (auto* s = g.audio.Source(AudioSourceHandle{i})) playing += s->playing && s->looping;
        EXPECT_LE(playing, 1) << "one music at most";
        ASSERT_TRUE(g.StartRound());
    }
}
