// The shipped game under seeded random input: presses, holds, turns, several fingers, taps on
// every control, pauses, focus losses, quick replays and exits, store browsing. After every
// frame and every round it checks what must always hold. BITCAVE_MONKEY_SEEDS and
// BITCAVE_MONKEY_MINUTES make it a soak (scripts/soak.sh).

#include "CycleGame.hpp"

#include "game/ads/AdMaster.hpp"
#include "game/ads/StandInAdService.hpp"
#include "game/data/DataMaster.hpp"

#include "engine/ui/Panel.hpp"
#include "engine/ui/Text.hpp"
#include "game/round/Round.hpp"

#include <cstdlib>
#include <map>

namespace {
// Our own small generator: the game's shared source must not see the monkey's draws.
struct Dice {
    uint64_t state;
    explicit Dice(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next() {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        return uint32_t(state >> 32);
    }
    bool Chance(float p) { return float(Next() % 100000) < p * 100000; }
    int Below(int n) { return int(Next() % uint32_t(n)); }
    float Unit() { return float(Next() % 10001) / 10000.0f; }
};

const char* const kControls[] = {
    "playButton",    "replayButton", "exitButton",    "pauseButton",      "resumeButton",
    "settingsButton", "closeButton", "soundButton",   "musicButton",      "infoButton",
    "infoCloseButton", "storeLeftButton", "storeRightButton", "buyButton", "bitButton",
    "rateButton",
};
const Key kKeys[] = {Key::Return, Key::Space, Key::Escape, Key::Left, Key::Right, Key::A, Key::D};

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

struct Monkey {
    CycleGame g;
    Dice dice;
    std::map<int, int> fingersHeld; // finger -> frames left
    std::map<Key, int> keysHeld;
    // What the checks keep.
    int rounds = 0;
    int64_t bestSeen = 0;
    uint64_t lastReset = 0, stateSince = 0, scaleChanged = 0;
    GameState lastState = GameState::Setup;
    int easyDone = 0, hardDone = 0; // quest completions in the round being tallied
    int easyLines = 0;              // one easy-quest line per tallied round

    explicit Monkey(uint64_t seed)
        : g(seed,
            [](GameControllers& controllers) {
                // Short videos offered often, so the banner and the cards come up too.
                if (auto* ads = dynamic_cast<StandInAdService*>(controllers.adMaster->service)) {
                    ads->readyDelay = 0.5f;
                    ads->videoTime = 1.5f;
                    ads->skipTime = 0.5f;
                }
                controllers.dataMaster->rewardRoundCountdown = {0, 2};
                controllers.dataMaster->adRoundCountdown = {0, 2};
            }),
          dice(seed) {}

    void Act(Input& in) {
        for (auto it = keysHeld.begin(); it != keysHeld.end();)
            if (--it->second <= 0) {
                in.KeyEvent(it->first, false);
                it = keysHeld.erase(it);
            } else {
                ++it;
            }
        for (auto it = fingersHeld.begin(); it != fingersHeld.end();)
            if (--it->second <= 0) {
                in.TouchEvent(it->first, TouchPhase::Ended, in.FindTouch(it->first)->position);
                it = fingersHeld.erase(it);
            } else {
                ++it;
            }
        if (dice.Chance(0.04f)) { // a key, tapped or held
            Key k = kKeys[dice.Below(int(std::size(kKeys)))];
            if (!keysHeld.count(k)) {
                in.KeyEvent(k, true);
                keysHeld[k] = dice.Chance(0.5f) ? 1 : 1 + dice.Below(90);
            }
        }
        if (dice.Chance(0.03f)) { // a finger anywhere, up to three at once
            int f = dice.Below(3);
            if (!fingersHeld.count(f)) {
                in.TouchEvent(f, TouchPhase::Began, g.At(dice.Unit(), dice.Unit()));
                fingersHeld[f] = 1 + dice.Below(dice.Chance(0.5f) ? 4 : 120);
            }
        }
        // Long on one screen, it makes for the way on, as a person would: back to a
        // character it owns, resume, replay. A screen that still does not move is locked.
        bool keen = g.frame - stateSince > 60 * 40;
        if (keen && dice.Chance(0.05f) && !keysHeld.count(Key::Return)) {
            in.KeyEvent(Key::Return, true);
            keysHeld[Key::Return] = 1;
        }
        if (dice.Chance(keen ? 0.05f : 0.03f) && !fingersHeld.count(9)) { // straight at a control
            const char* name = keen ? "storeLeftButton" : kControls[dice.Below(int(std::size(kControls)))];
            if (auto* rect = g.controllers->uiMaster->canvas->Get<RectTransform>(name)) {
                in.TouchEvent(9, TouchPhase::Began, rect->ScreenCenter());
                fingersHeld[9] = 1 + dice.Below(3);
            }
        }
    }

    void Frame() {
        const float scaleBefore = g.engine.timeScale();
        const size_t outBefore = g.controllers->creatureMaster->aliveCreatures().size();
        const int resets = g.Events("Reset");
        const int endings = g.Events("Ending");
        if (dice.Chance(0.002f)) g.engine.focusLost.Raise(); // the app goes to the background
        g.Frame([this](Input& in) { Act(in); });
        const RoundStatus& status = g.round->status();
        const GameControllers& controllers = *g.controllers;
        if (g.engine.timeScale() != scaleBefore) scaleChanged = g.frame;

        if (scaleBefore == 0 && g.engine.timeScale() == 0) {
            ASSERT_LE(controllers.creatureMaster->aliveCreatures().size(), outBefore)
                << "a creature came out while the game was paused";
        }
        if (status.gameState != lastState) lastState = status.gameState, stateSince = g.frame;
        // States nobody has to answer pass by themselves.
        uint64_t in = g.frame - stateSince;
        if (status.gameState == GameState::Ending) {
            ASSERT_LE(in, 60u) << "stuck ending the round";
        }
        if (status.gameState == GameState::Starting || status.gameState == GameState::Replaying ||
            status.gameState == GameState::Exiting) {
            ASSERT_LE(in, 60u * 12) << "stuck in " << GameStateName(status.gameState);
        }
        if (g.Events("Reset") > resets) lastReset = g.frame;
        ASSERT_LE(g.frame - lastReset, 60u * 120) << "no new round for two minutes of play";

        if (g.Events("Ending") > endings) RoundEnded();
        ReadLog();
        ASSERT_LE(easyPaid - easyDone, 1) << "an easy quest paid twice in one round";
        ASSERT_LE(hardPaid - hardDone, 1) << "a hard quest paid twice in one round";
    }

    // Only the lines since the last frame.
    size_t logRead = 0;
    int easyPaid = 0, hardPaid = 0, easyAll = 0;
    void ReadLog() {
        const auto& lines = g.log.lines();
        for (; logRead < lines.size(); ++logRead) {
            const std::string& t = lines[logRead].text;
            easyPaid += t == "EASY QUEST COMPLETED!";
            hardPaid += t == "HARD QUEST COMPLETED!";
            easyAll += t.rfind("EASY QUEST", 0) == 0;
        }
    }

    void RoundEnded() {
        // The last round's tally is done and saved by now.
        PlayerData disk = g.Disk();
        ASSERT_GE(disk.bestScore, bestSeen) << "a round's score is missing from the save";
        ReadLog();
        easyDone = easyPaid;
        hardDone = hardPaid;
        if (rounds > 0) { ASSERT_EQ(easyAll - easyLines, 1) << "one tally per round"; }
        easyLines = easyAll;
        ++rounds;
        bestSeen = std::max(bestSeen, g.controllers->scoreMenu->round.score);
    }
};

void RunMonkey(uint64_t seed, int frames, int& rounds) {
    SCOPED_TRACE("monkey seed " + std::to_string(seed));
    Monkey m(seed);
    for (int i = 0; i < frames; ++i) {
        m.Frame();
        if (::testing::Test::HasFatalFailure()) {
            ADD_FAILURE() << "at frame " << m.g.frame << " in " << GameStateName(m.g.state())
                          << " / " << UIStateName(m.g.screen()) << ", time scale "
                          << m.g.engine.timeScale() << ", creature status "
                          << int(m.g.creature().creatureStatus) << ", paused "
                          << int(m.g.controllers->playingMenu->pauseState) << " since frame "
                          << m.scaleChanged;
            return;
        }
    }
    EXPECT_GT(m.rounds, 3) << "the monkey plays rounds";
    rounds += m.rounds;
    m.g.Disk(); // still readable
}
} // namespace

TEST(Monkey, RandomPlayNeverFreezesLosesARoundOrPaysTwice) {
    const int seeds = EnvInt("BITCAVE_MONKEY_SEEDS", 3);
    const int frames = EnvInt("BITCAVE_MONKEY_MINUTES", 3) * 60 * 60;
    int rounds = 0;
    for (int seed = 1; seed <= seeds && !HasFailure(); ++seed)
        RunMonkey(uint64_t(seed), frames, rounds);
    RecordProperty("rounds", rounds);
    std::printf("monkey: %d seeds, %d rounds\n", seeds, rounds);
}
