/*
 * Plays rounds to chosen scores and checks what the score screen then offers, celebrates, pays and
 * saves. A test first writes the record and the ad state, since the banner is already chosen when
 * PlayRound returns; Settle then runs the frames in which scores, quests and bars finish. Results
 * are read back from the record, the menu's texts, the log and the trace, and ClearTrace cuts off
 * what came before the step under test.
 */
#include "ScoreScreenFixture.hpp"

#include "engine/ui/Text.hpp"

#include "engine/ui/Panel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/round/RoundCycle.hpp"

#include <gtest/gtest.h>

namespace {
// A quest's values run type, current value, target, reward: with a target of 100000 the scores
// used here fall far short, so the 10 bits are not added and no quest burst mixes into the counts.
// Call it before PlayRound, as the round's end moves the quests it finds.
void QuietQuests(ScoreScreenFixture& f) {
    // Far-off targets: the quests only move, nothing pays.
    *f.qm().easyQuestView->quest = {QuestType::Collect, 0, 100000, 10};
    *f.qm().hardQuestView->quest = {QuestType::Best, 0, 100000, 10};
}
bool Active(Node* n) {
    return n->activeSelf();
}
} // namespace

TEST(ScoreMenu, TheBannerMakesOneOfferAndAsksTheGatesLazily) {
    // The countdowns go down by one before the gates look at them, so a starting 1 becomes 0 and
    // is due, while 5 becomes 4 and is not.
    struct Case {
        const char* name;
        int64_t best, score;
        bool rated;
        int64_t rateCountdown; // before the round's countdown step
        bool rewardReady;
        int64_t rewardCountdown;
        const char* banner;
        bool rateUsed, rewardUsed; // the gate opened and drew a new countdown
    };
    // The first row shows the lazy part: 20 beats 10 and the rating is due, so the reward gate is
    // not asked and its countdown stays at the stepped 1 - 1 = 0, although a video is ready. In
    // the fourth row 10 against 10 is no new best, so the reward gets the banner.
    const Case cases[] = {
        {"new best, rating due: rating wins over a due reward", 10, 20, false, 1, true, 1, "rate",
         true, false},
        {"new best, rating not due", 10, 20, false, 5, true, 1, "reward", false, true},
        {"new best, already rated", 10, 20, true, 1, true, 1, "reward", false, true},
        {"equal to the best is no new best", 10, 10, false, 1, true, 1, "reward", false, true},
        {"no video ready: the reward gate is not asked", 10, 5, false, 1, false, 1, "none", false,
         false},
        {"reward not due", 10, 5, false, 1, true, 5, "none", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreScreenFixture f;
        QuietQuests(f);
        f.ads.ready = c.rewardReady;
        f.record().bestScore = c.best;
        f.record().rated = c.rated;
        f.record().rateRoundCountdown = c.rateCountdown;
        f.record().rewardRoundCountdown = c.rewardCountdown;
        f.PlayRound(c.score);
        EXPECT_EQ(f.Field("\"banner\"", "banner"), (std::vector<std::string>{c.banner}));
        ScoreMenu& m = f.menu();
        EXPECT_EQ(Active(m.topButtons), std::string(c.banner) != "none");
        if (std::string(c.banner) == "rate") {
            EXPECT_TRUE(Active(m.rateButton) && !Active(m.bitButton));
        }
        if (std::string(c.banner) == "reward") {
            EXPECT_TRUE(Active(m.bitButton) && !Active(m.rateButton));
            EXPECT_EQ(m.rewardButtonText->text, "EARN " + std::to_string(f.qm().GetRewardOffer()));
        }
        auto& dm = f.dm();
        // An opened gate draws its next countdown from a range in the data master, so the test can
        // check just the lower end x. A gate that stayed shut shows the plain step, such as 5 to
        // 4.
        if (c.rateUsed)
            EXPECT_GE(f.record().rateRoundCountdown, dm.rateRoundCountdown.x);
        else
            EXPECT_EQ(f.record().rateRoundCountdown, c.rateCountdown - 1);
        if (c.rewardUsed)
            EXPECT_GE(f.record().rewardRoundCountdown, dm.rewardRoundCountdown.x);
        else
            EXPECT_EQ(f.record().rewardRoundCountdown, c.rewardCountdown - 1);
    }
}

TEST(ScoreMenu, TheOfferReadsEarnAndTheOfferInDigits) {
    ScoreScreenFixture f;
    QuietQuests(f);
    f.ads.ready = true;
    f.record().rewardRoundCountdown = 0;
    f.qm().rewardBaseValue = 75;
    // Equal ends take the chance out of the multiplier: 75 * 2 = 150.
    f.qm().rewardMultiplierRange = {2, 2};
    f.PlayRound(3);
    EXPECT_EQ(f.menu().rewardButtonText->text, "EARN 150");
    EXPECT_EQ(f.menu().currentRewardOffer, 150);
}

TEST(ScoreMenu, CelebrationsSoundHigherEachTimeInTheirOrder) {
    ScoreScreenFixture f;
    f.record().bestScore = 10;
    f.record().rateRoundCountdown = 50;
    // From 0, and with PlayRound's default of no earned bits, the total can come from the quests
    // alone: one round fills the target of 1 for 40 bits and a score of 30 passes 25 for 300,
    // together 340.
    f.record().totalBits = 0;
    *f.qm().easyQuestView->quest = {QuestType::Rounds, 0, 1, 40};
    *f.qm().hardQuestView->quest = {QuestType::Best, 0, 25, 300};
    f.PlayRound(30);
    f.Settle();
    float step = f.controllers->audioMaster->scorePitchIncrease;
    auto pitches = f.ScorePitches();
    // Round score, best score and two quests make four sounds, at pitches 1, 1 + step, 1 + 2 *
    // step and 1 + 3 * step. The count is asserted first, as the loop would pass on an empty list.
    ASSERT_EQ(pitches.size(), 4u);
    for (size_t i = 0; i < pitches.size(); ++i)
        EXPECT_NEAR(pitches[i], 1 + step * float(i), 1e-4f);
    EXPECT_EQ(f.Bursts(), (std::vector<std::string>{"RoundScore", "BestScore", "Quest", "Quest"}));
    EXPECT_EQ(f.Field("\"burst\":\"Quest\"", "over"),
              (std::vector<std::string>{"easyQuestView", "hardQuestView"}));
    EXPECT_EQ(f.record().bestScore, 30);
    EXPECT_TRUE(f.menu().newBestScoreText->node().activeSelf());
    EXPECT_EQ(f.menu().bestScoreText->text, "30");
    EXPECT_EQ(f.record().totalBits, 340);
    EXPECT_EQ(f.menu().totalBitText->text, "340");
    EXPECT_TRUE(f.log.Contains("EASY QUEST COMPLETED!"));
    EXPECT_TRUE(f.log.Contains("HARD QUEST COMPLETED!"));
    // Both replaced at once: the easy one by another type, the hard one from its template.
    EXPECT_NE(f.record().easyQuest->questType, QuestType::Rounds);
    EXPECT_EQ(f.record().easyQuest->currentValue, 0);
    EXPECT_EQ(f.record().hardQuest->questType, QuestType::Best);
    EXPECT_EQ(f.record().hardQuest->currentValue, 0);
    // The cards keep showing the finished quests until the next screen.
    EXPECT_EQ(f.qm().easyQuestView->sliderText->text, "1 / 1");
}

TEST(ScoreMenu, AZeroRoundHasNoBurstNoSoundAndNoWait) {
    // Counts the frames from the score screen being up to the easy quest's log line, and hands
    // back the sounds and bursts traced by then. The zero round and the scoring round go through
    // the same steps in games of their own.
    auto framesToEasyQuest = [](int64_t score) {
        ScoreScreenFixture f;
        QuietQuests(f);
        f.qm().sliderIncreaseTime = 0;
        f.record().bestScore = 0;
        f.PlayRound(score);
        f.RunUntil([&] { return f.controllers->uiMaster->uiState == UIState::Ended; });
        int frames = 0;
        // The limit of 600 frames ends the loop if the line never comes, and the zero round then
        // fails its check for at most one frame.
        while (!f.log.Contains("EASY QUEST") && frames < 600)
            f.Frame(), ++frames;
        return std::make_tuple(frames, f.ScorePitches().size(), f.Bursts(), f.record().bestScore);
    };
    auto [zeroFrames, zeroSounds, zeroBursts, zeroBest] = framesToEasyQuest(0);
    auto [someFrames, someSounds, someBursts, someBest] = framesToEasyQuest(5);
    EXPECT_LE(zeroFrames, 1);
    EXPECT_EQ(zeroSounds, 0u);
    EXPECT_TRUE(zeroBursts.empty());
    EXPECT_EQ(zeroBest, 0) << "0 is no new best over 0";
    EXPECT_GE(someFrames, 30) << "a scoring round waits the tally interval";
    EXPECT_EQ(someBursts, (std::vector<std::string>{"RoundScore", "BestScore"}));
    EXPECT_EQ(someBest, 5);
}

TEST(ScoreMenu, TheRewardPaysOnlyForAVideoWatchedToTheEnd) {
    for (ShowResult result : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished}) {
        SCOPED_TRACE(ShowResultName(result));
        ScoreScreenFixture f;
        QuietQuests(f);
        f.ads.ready = true;
        f.record().rewardRoundCountdown = 0;
        // The round's end takes one off, which makes 6 the mark of an ad countdown that the video
        // left alone.
        f.record().adRoundCountdown = 7;
        f.record().totalBits = 100;
        f.PlayRound(4);
        f.Settle();
        int64_t offer = f.menu().currentRewardOffer;
        // With an offer of 0 the paid and unpaid totals would both be 100 and the check on them
        // would prove nothing.
        ASSERT_GT(offer, 0);
        f.ClearTrace();
        f.menu().BannerTapped();
        f.Frames(30); // the banner's "Tapped" animation, then its action
        EXPECT_EQ(f.ads.shown, (std::vector<std::string>{"EarnBits"}));
        EXPECT_FALSE(f.controllers->adMaster->adPlaying) << "the round cycle does not wait for it";
        EXPECT_FALSE(Active(f.menu().topButtons));
        EXPECT_TRUE(f.log.Contains("Player watching reward ad"));
        EXPECT_EQ(f.Field("\"blocker\"", "blocker"), (std::vector<std::string>{"true"}));
        f.Frames(30);
        f.ads.Finish(result);
        f.Settle(200);
        bool paid = result == ShowResult::Finished;
        EXPECT_EQ(f.record().totalBits, 100 + (paid ? offer : 0));
        // Compares two truths so that one line covers the three results: Failed and Skipped must
        // leave 6, Finished must have moved it elsewhere.
        EXPECT_EQ(f.record().adRoundCountdown == 6, !paid)
            << "a watched video resets the ad countdown";
        EXPECT_EQ(f.Field("\"blocker\"", "blocker"), (std::vector<std::string>{"true", "false"}))
            << "the blocker is lowered once the video is over, whatever became of it";
        EXPECT_FALSE(f.menu().earningRewardBits);
    }
}

TEST(ScoreMenu, TheRewardCountsUpWithRisingBlipsAndHoldsTheScreenUntilPaid) {
    ScoreScreenFixture f;
    QuietQuests(f);
    f.record().totalBits = 1000;
    // Four blips over one second: 30 frames stop inside the count and 40 more run past its end,
    // which the checks below lean on.
    f.menu().rewardTallyTime = 1.0f;
    f.menu().rewardTallyAmount = 4;
    f.PlayRound(2);
    f.Settle();
    // The offer is set by hand and RewardPlayer called directly, so no banner or video is needed;
    // 1000 + 200 = 1200 is the total to reach.
    f.menu().currentRewardOffer = 200;
    f.ClearTrace();
    f.menu().readyToTurnOff = true; // the cycle has moved on meanwhile
    f.menu().RewardPlayer();
    EXPECT_EQ(f.Field("\"sound\":\"RewardBlip\"", "pitch").size(), 1u) << "the first blip at once";
    f.Frames(30);
    int64_t shown = std::stoll(f.menu().totalBitText->text);
    EXPECT_GT(shown, 1000);
    EXPECT_LT(shown, 1200);
    EXPECT_EQ(f.record().totalBits, 1000) << "counted on the screen, not yet paid";
    EXPECT_TRUE(f.menu().node().activeSelf()) << "held open while counting";
    f.Frames(40);
    EXPECT_EQ(f.record().totalBits, 1200);
    EXPECT_EQ(f.menu().totalBitText->text, "1200");
    EXPECT_FALSE(f.menu().node().activeSelf());
    auto blips = f.Field("\"sound\":\"RewardBlip\"", "pitch");
    ASSERT_EQ(blips.size(), 4u);
    for (size_t i = 1; i < blips.size(); ++i)
        EXPECT_GT(std::stof(blips[i]), std::stof(blips[i - 1]));
    EXPECT_EQ(f.Field("\"sound\":\"StorePurchase\"", "sound").size(), 1u);
    EXPECT_EQ(f.Bursts().back(), "Purchase");
}

TEST(ScoreMenu, TheRatingRequestRecordsTheRatingAndOpensTheRatingPage) {
    ScoreScreenFixture f;
    QuietQuests(f);
    f.record().bestScore = 1;
    f.record().rateRoundCountdown = 0;
    f.PlayRound(9);
    f.Settle();
    f.ClearTrace();
    f.menu().BannerTapped();
    EXPECT_FALSE(f.record().rated) << "the action waits for the banner's animation";
    f.Frames(30);
    EXPECT_TRUE(f.record().rated);
    EXPECT_TRUE(f.log.Contains("Player Rating"));
    EXPECT_EQ(f.Field("\"openUrl\"", "openUrl"), (std::vector<std::string>{f.menu().bundleID}));
    EXPECT_EQ(f.Field("\"blocker\"", "blocker"), (std::vector<std::string>{"true", "false"}));
    EXPECT_FALSE(Active(f.menu().topButtons));

    // The offer is used up, so a second activation finds none: it logs that and must leave the
    // blocker lowered, or the screen would stay covered.
    f.menu().BannerActivate();
    EXPECT_TRUE(f.log.Contains("INVALID BANNER TAPPED"));
    EXPECT_EQ(f.Field("\"blocker\"", "blocker").back(), "false");
}

TEST(ScoreMenu, TheScreenClosesAfterTheNextResetAndReplayAndExitBothWork) {
    ScoreScreenFixture f;
    QuietQuests(f);
    f.PlayRound(3);
    f.Settle();
    EXPECT_TRUE(f.menu().node().activeSelf());
    f.gm->ReplayingCall();
    // The screen goes some frames after the call, so the test waits for it to be off; the next
    // round then shows that it opens again with its own score.
    ASSERT_TRUE(f.RunUntil([&] { return !f.menu().node().activeSelf(); }));
    f.PlayRound(5);
    f.Settle();
    EXPECT_EQ(f.menu().roundScoreText->text, "5");
    f.gm->ExitingCall();
    ASSERT_TRUE(f.RunUntil([&] { return f.round->status().gameState == GameState::MainMenu; }));
    EXPECT_FALSE(f.menu().node().activeSelf());
}

TEST(ScoreMenu, CaptureModeLeavesTheRoundUncounted) {
    ScoreScreenFixture f;
    QuietQuests(f);
    f.PlayRound(7);
    f.Settle();
    f.gm->ReplayingCall();
    // Set after the replay call and before the next round, so that the first round counts as usual
    // and leaves its 7 on the screen.
    RoundCycle(*f.round).status().recordMode = true;
    // A copy, to compare with once the second round is over; a counted round would have taken one
    // off the rating countdown.
    PlayerData before = f.record();
    f.PlayRound(12);
    f.Settle();
    EXPECT_TRUE(f.menu().node().activeSelf());
    EXPECT_EQ(f.menu().roundScoreText->text, "7") << "keeps the last screen's value";
    EXPECT_EQ(f.record().rateRoundCountdown, before.rateRoundCountdown);
    EXPECT_EQ(f.record().bestScore, before.bestScore);
    EXPECT_TRUE(f.menu().scoreMenuRect->node().GetComponent<Panel>()->hidden)
        << "out of the capture's picture";
}
