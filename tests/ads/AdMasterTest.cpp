/*
 * Checks how AdMaster stands between the game and an ad service: when it starts the service, what
 * it does with the service's reports, and when the round cycle has to wait. Some tests build the
 * game scene themselves, because the service or the adsEnabled flag has to be set inside the scene
 * builder, before LoadSceneNow returns; the others take a GameFlowFixture with its fake service.
 * Reports are fed straight into the OnAd methods, and the outcome is read from adPlaying, the
 * score menu and the captured log.
 */
#include "flow/GameFlowFixture.hpp"

#include "engine/Log.hpp"
#include "game/ads/StandInAdService.hpp"
#include "game/menus/ScoreMenu.hpp"
#include "game/round/RoundCycle.hpp"

#include <gtest/gtest.h>

TEST(AdMaster, StartsTheServiceOnlyWhenAdsAreEnabled) {
    // The fake says it is ready in both passes, so the false answers of the second pass must come
    // from AdMaster and not from the service.
    for (bool enabled : {true, false}) {
        Engine engine;
        FakeAdService ads;
        ads.ready = true;
        GameControllers* controllers = nullptr;
        GameMaster* gm = nullptr;
        Round* round = nullptr;
        engine.RegisterScene("Game", [&](Scene& s) {
            controllers = &BuildGameScene(s, {});
            gm = controllers->gameMaster;
            round = &Round::Of(*controllers->scene);
            RoundCycle(*round).status().adsEnabled = enabled;
            controllers->adMaster->service = &ads;
        });
        engine.LoadSceneNow(0);
        AdMaster& ad = *controllers->adMaster;
        EXPECT_EQ(ads.gameId, enabled ? ad.gameId : "");
        EXPECT_EQ(ads.listener, enabled ? &ad : nullptr);
        EXPECT_EQ(ad.RewardAdReady(), enabled);
        EXPECT_EQ(ad.TransitionAdReady(), enabled);
    }
}

TEST(AdMaster, TheBuiltInServiceIsNotReadyBeforeItIsInitialized) {
    Engine engine;
    GameControllers* controllers = nullptr;
    GameMaster* gm = nullptr;
    Round* round = nullptr;
    engine.RegisterScene("Game", [&](Scene& s) {
        controllers = &BuildGameScene(s, {});
        gm = controllers->gameMaster;
        round = &Round::Of(*controllers->scene);
        RoundCycle(*round).status().adsEnabled = false;
    });
    engine.LoadSceneNow(0);
    auto* standIn = dynamic_cast<StandInAdService*>(controllers->adMaster->service);
    ASSERT_NE(standIn, nullptr) << "the scene plugs in the stand-in";
    standIn->readyDelay = 0;
    for (int i = 0; i < 5; ++i)
        engine.Tick(1.0 / 60);
    EXPECT_FALSE(standIn->initialized());
    EXPECT_FALSE(standIn->IsReady("EarnBits"));
    EXPECT_FALSE(controllers->adMaster->RewardAdReady());
}

TEST(AdMaster, FinishReportsAreLoggedPaidAndEndTheWait) {
    struct Case {
        const char* placement;
        ShowResult result;
        LogLevel level;
        const char* line; // null: nothing logged
        bool rewarded;
    };
    const Case cases[] = {
        {"EarnBits", ShowResult::Failed, LogLevel::Error, "Video ad failed to show", false},
        {"EarnBits", ShowResult::Skipped, LogLevel::Warning,
         "The player skipped the video - DO NOT REWARD!", false},
        {"EarnBits", ShowResult::Finished, LogLevel::Warning,
         "The player watched the video - REWARD!", true},
        {"GameOverTransition", ShowResult::Failed, LogLevel::Error, "Transition ad failed to show",
         false},
        {"GameOverTransition", ShowResult::Skipped, LogLevel::Warning,
         "The player skipped the transition ad", false},
        {"GameOverTransition", ShowResult::Finished, LogLevel::Warning,
         "The player watched a transition ad", false},
        {"SomethingElse", ShowResult::Finished, LogLevel::Info, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.placement) + " " + ShowResultName(c.result));
        // A fresh game for each case, since a reward flag left set by the Finished case would
        // spoil the cases after it.
        GameFlowFixture f;
        AdMaster& ad = *f.controllers->adMaster;
        // Set by hand, so that the false below proves the report cleared it, even for a placement
        // that is neither of the two videos.
        ad.adPlaying = true;
        // Opened after the scene is built, so start-up lines do not count towards the one line
        // expected.
        LogCapture log;
        ad.OnAdFinished(c.placement, c.result);
        EXPECT_FALSE(ad.adPlaying);
        EXPECT_EQ(f.controllers->scoreMenu->earningRewardBits, c.rewarded);
        if (!c.line) {
            EXPECT_TRUE(log.lines().empty());
            continue;
        }
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, c.level);
        EXPECT_EQ(log.lines()[0].text, c.line);
    }
}

TEST(AdMaster, OnlyTheTransitionVideoMakesTheCycleWait) {
    GameFlowFixture f;
    f.ads.ready = true;
    AdMaster& ad = *f.controllers->adMaster;
    // A reward video leaves the flag down although the service did show it, as the list of shown
    // placements proves below.
    ad.ShowRewardAd();
    EXPECT_FALSE(ad.adPlaying);
    ad.ShowTransitionAd();
    EXPECT_TRUE(ad.adPlaying);
    EXPECT_EQ(f.ads.shown, (std::vector<std::string>{"EarnBits", "GameOverTransition"}));

    LogCapture log;
    ad.OnAdError("no fill");
    EXPECT_TRUE(ad.adPlaying) << "an error report does not end the wait";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
    EXPECT_EQ(log.lines()[0].text, "no fill");
    ad.OnAdReady("EarnBits");
    ad.OnAdStarted("EarnBits");
    EXPECT_TRUE(ad.adPlaying);
}

TEST(AdMaster, WithoutAServiceAShowFailsAtOnceInsteadOfHanging) {
    Engine engine;
    GameControllers* controllers = nullptr;
    GameMaster* gm = nullptr;
    Round* round = nullptr;
    engine.RegisterScene("Game", [&](Scene& s) {
        controllers = &BuildGameScene(s, {});
        gm = controllers->gameMaster;
        round = &Round::Of(*controllers->scene);
        controllers->adMaster->service = nullptr;
    });
    engine.LoadSceneNow(0);
    EXPECT_FALSE(controllers->adMaster->TransitionAdReady());
    // With no service there is nothing to send a finish report, so a flag left raised here would
    // keep the cycle waiting.
    controllers->adMaster->ShowTransitionAd();
    EXPECT_FALSE(controllers->adMaster->adPlaying);
}
