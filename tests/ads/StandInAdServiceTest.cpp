#include "game/ads/StandInAdService.hpp"
#include "engine/TestScene.hpp"
#include "game/ads/AdCard.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Each report becomes one string, such as "finished EarnBits Skipped", so a test can compare the
// whole history at once, order included.
struct Recorder : AdListener {
    std::vector<std::string> calls;
    void OnAdReady(const std::string& p) override { calls.push_back("ready " + p); }
    void OnAdError(const std::string& m) override { calls.push_back("error " + m); }
    void OnAdStarted(const std::string& p) override { calls.push_back("started " + p); }
    void OnAdFinished(const std::string& p, ShowResult r) override {
        calls.push_back("finished " + p + " " + ShowResultName(r));
    }
    // Matches by prefix: "finished" counts reports for any placement and result, while a longer
    // prefix narrows it to one.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (auto& c : calls)
            n += c.rfind(prefix, 0) == 0;
        return n;
    }
};

struct Service {
    TestScene t;
    Recorder listener;
    StandInAdService* ads = nullptr;
    AdCard* card = nullptr;
    explicit Service(float readyDelay = 0.5f) {
        t.engine.input().SetScreenSize({540, 960});
        ads = &t.scene->CreateNode("Ads").AddComponent<StandInAdService>();
        ads->readyDelay = readyDelay;
        ads->videoTime = 2.0f;
        ads->skipTime = 1.0f;
        // Found under the root's last child, so it must be looked up before anything else is added
        // to the root.
        card = t.scene->root().children().back()->GetComponentInChildren<AdCard>(true);
        ads->SetListener(&listener);
    }
    // Input is begun by hand before the scene runs, the same order as in Tap, which has to put its
    // touch event between the two.
    void Frame() {
        t.engine.input().BeginFrame();
        t.Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Press and release each get a frame of their own, so a tap also moves the video on by two
    // frames.
    void Tap(Vec2 at) {
        t.engine.input().BeginFrame();
        t.engine.input().TouchEvent(5, TouchPhase::Began, at);
        t.Frame();
        t.engine.input().BeginFrame();
        t.engine.input().TouchEvent(5, TouchPhase::Ended, at);
        t.Frame();
    }
};
} // namespace

TEST(StandInAdService, IsReadyAfterStartUpPerItsSettings) {
    Service s;
    s.ads->transitionReady = false;
    EXPECT_FALSE(s.ads->IsReady("EarnBits")) << "not before it is initialized";
    s.ads->Initialize("game-1");
    EXPECT_FALSE(s.ads->IsReady("EarnBits")) << "still loading";
    // 40 frames is about 0.67 s, past the 0.5 s readyDelay.
    s.Frames(40);
    EXPECT_TRUE(s.ads->IsReady("EarnBits"));
    EXPECT_FALSE(s.ads->IsReady("GameOverTransition"));
    EXPECT_FALSE(s.ads->IsReady("Elsewhere"));
    EXPECT_EQ(s.listener.calls, (std::vector<std::string>{"ready EarnBits"}));
}

TEST(StandInAdService, AVideoPlaysToItsEndAndIsReportedOnce) {
    Service s;
    s.ads->Initialize("game-1");
    s.Frames(40);
    s.ads->Show("GameOverTransition");
    EXPECT_TRUE(s.card->shown());
    EXPECT_FALSE(s.ads->IsReady("EarnBits")) << "one video at a time";
    // 60 frames is 1 s, half the video. The 80 after it make about 2.33 s: the video is over, but
    // the next has loaded for only about 0.33 s of its 0.5 s, so nothing is ready until 40 more
    // have passed.
    s.Frames(60);
    EXPECT_TRUE(s.card->shown());
    EXPECT_EQ(s.listener.Count("finished"), 0);
    s.Frames(80);
    EXPECT_FALSE(s.card->shown());
    EXPECT_EQ(s.listener.Count("started GameOverTransition"), 1);
    EXPECT_EQ(s.listener.Count("finished GameOverTransition Finished"), 1);
    EXPECT_EQ(s.listener.Count("finished"), 1);
    EXPECT_FALSE(s.ads->IsReady("EarnBits")) << "the next video is loading";
    s.Frames(40);
    EXPECT_TRUE(s.ads->IsReady("EarnBits"));
}

TEST(StandInAdService, TheSkipControlWorksOnlyAfterTheSkipTime) {
    Service s;
    s.ads->Initialize("game-1");
    s.Frames(40);
    s.ads->Show("EarnBits");
    s.Frame();
    Vec2 skip = s.card->skipRect().Center();
    s.Tap(skip); // too early: the control is not there yet
    EXPECT_TRUE(s.card->shown());
    // With the frame and the early tap before it this makes 63 frames, about 1.05 s, just past
    // skipTime. The two taps that follow end near 1.12 s, well before the video's own end, so it
    // is the tap that closes the card.
    s.Frames(60);
    s.Tap(skip + Vec2{0, 200}); // beside the control
    EXPECT_TRUE(s.card->shown());
    s.Tap(skip);
    EXPECT_FALSE(s.card->shown());
    // Outlasts what was left of the video, so a second report at its natural end would show up in
    // the counts.
    s.Frames(200);
    EXPECT_EQ(s.listener.Count("finished EarnBits Skipped"), 1);
    EXPECT_EQ(s.listener.Count("finished"), 1);
}

TEST(StandInAdService, AShowThatCannotPlayFailsOnceOnTheNextFrame) {
    struct Case {
        const char* name;
        bool initialize, failShows;
        const char* placement;
    };
    for (Case c : {Case{"not initialized", false, false, "EarnBits"},
                   Case{"set to fail", true, true, "EarnBits"},
                   Case{"unknown placement", true, false, "Elsewhere"}}) {
        SCOPED_TRACE(c.name);
        // No delay and one frame leave loading time out of it, so each show fails for the reason
        // its row names.
        Service s(0);
        s.ads->failShows = c.failShows;
        if (c.initialize) s.ads->Initialize("game-1");
        s.Frame();
        // Drops any ready reports, so that the list compared below holds just what Show caused.
        s.listener.calls.clear();
        s.ads->Show(c.placement);
        EXPECT_TRUE(s.listener.calls.empty()) << "never inside the caller's own call";
        EXPECT_FALSE(s.card->shown());
        s.Frames(10);
        // Comparing the whole list also rules out a started report and a repeated failure during
        // the ten frames.
        EXPECT_EQ(s.listener.calls,
                  (std::vector<std::string>{std::string("finished ") + c.placement + " Failed"}));
    }
}
