// The offer countdowns as shipped, over a new player's first rounds: few offers, and none
// after an empty round where the countdowns can keep them away (they count rounds, not points).

#include "ScoreScreenFixture.hpp"
#include "game/round/Round.hpp"

#include <gtest/gtest.h>

#include <iostream>

namespace {
struct Sequence {
    const char* player;
    std::vector<int64_t> scores; // round by round, from the first
};

struct Offers {
    int total = 0, afterEmpty = 0, earlyAfterEmpty = 0, rate = 0;
};

constexpr int kEarly = 5; // the first rounds, where a new player mostly scores nothing

// A new player's rounds with these first countdowns (as the first launch draws them), a reward
// video always ready: the offer each round's score screen makes.
std::vector<std::string> PlayRounds(const Sequence& s, int64_t rate, int64_t reward) {
    ScoreScreenFixture f;
    *f.qm().easyQuestView->quest = {QuestType::Collect, 0, 100000, 10};
    *f.qm().hardQuestView->quest = {QuestType::Best, 0, 100000, 10};
    f.ads.ready = true;
    f.record().rateRoundCountdown = rate;
    f.record().rewardRoundCountdown = reward;
    std::vector<std::string> banners;
    for (int64_t score : s.scores) {
        f.PlayRound(score);
        const auto shown = f.Field("\"banner\"", "banner");
        banners.push_back(shown.empty() ? "?" : shown.back());
        f.RunUntil([&] { return f.round->status().gameState == GameState::Ended; });
        f.gm->ReplayingCall();
    }
    return banners;
}
} // namespace

TEST(ScoreMenuOffers, ANewPlayerSeesAtMostTwoOffersInTenRoundsAndNoneAfterAnEarlyEmptyRound) {
    const std::vector<Sequence> players = {
        {"never scores", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"quick empty rounds", {0, 1, 0, 0, 2, 0, 0, 1, 0, 0}},
        {"learning", {0, 0, 1, 0, 2, 0, 3, 1, 4, 0}},
        {"a new best every round", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"good from the start", {5, 3, 8, 2, 12, 6, 15, 4, 9, 20}},
    };
    ScoreScreenFixture ranges;
    const IntRange rate = ranges.dm().rateRoundCountdown, reward = ranges.dm().rewardRoundCountdown;
    Offers all;
    // Every first draw at both ends of its range; a second reward can only come later.
    for (int64_t firstRate : {int64_t(rate.x), int64_t(rate.y - 1)})
        for (int64_t firstReward : {int64_t(reward.x), int64_t(reward.y - 1)})
            for (const Sequence& s : players) {
                SCOPED_TRACE(std::string(s.player) + ", rating due after round " +
                             std::to_string(firstRate) + ", reward after " +
                             std::to_string(firstReward));
                const std::vector<std::string> banners = PlayRounds(s, firstRate, firstReward);
                int offers = 0;
                for (size_t round = 0; round < banners.size(); ++round) {
                    const std::string& banner = banners[round];
                    ASSERT_NE(banner, "?") << "round " << round + 1 << " decided its banner";
                    if (banner == "none") continue;
                    ++offers;
                    const bool empty = s.scores[round] == 0;
                    all.total++;
                    all.afterEmpty += empty;
                    all.earlyAfterEmpty += empty && round < size_t(kEarly);
                    all.rate += banner == "rate";
                    EXPECT_FALSE(empty && round < size_t(kEarly))
                        << banner << " offered after the empty round " << round + 1;
                    if (banner == "rate") {
                        EXPECT_FALSE(empty) << "a rating only after a new best";
                    }
                }
                EXPECT_LE(offers, 2);
            }
    std::cout << "offers in " << 4 * players.size()
              << " new players' first ten rounds: " << all.total << " (" << all.rate
              << " ratings), " << all.afterEmpty << " after an empty round, " << all.earlyAfterEmpty
              << " of them in the first " << kEarly << " rounds\n";
}
