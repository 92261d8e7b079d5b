#pragma once
// AdMaster: the one place that talks to the advertising service: starts it, answers whether
// the rewarded and the transition video are ready, shows them, and turns finish reports into
// the reward and into the end of the round cycle's wait.

#include "engine/Component.hpp"
#include "engine/Event.hpp"
#include "engine/scenedata/Tunable.hpp"
#include "game/ads/AdService.hpp"

#include <string>

class DataMaster;
class Schema;
struct RoundStatus;

struct AdMasterContext {
    const RoundStatus& status; // adsEnabled starts the service
};

class AdMaster : public Component, public AdListener {
  public:
    std::string rewardId = "EarnBits";
    std::string transitionId = "GameOverTransition";
    // clang-format off
#define BITCAVE_AD_MASTER_TUNABLES(X) \
    X(std::string, gameId, "bitcave-standin", .NonEmpty(), "the game's identifier at the advertising service")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_AD_MASTER_TUNABLES)
    // The reward video's outcome: watched to the end pays, anything else is declined.
    Event rewardAdWatched, rewardAdDeclined;
    // From asking for a transition video until the service reports any video finished.
    bool adPlaying = false;
    // Set by the scene (the built-in stand-in) before setup; none: nothing is ever ready.
    AdService* service = nullptr;

    void Describe(Schema& s);
    void Setup(const AdMasterContext& context);
    bool initialized() const { return initialized_; }

    bool RewardAdReady() const;
    bool TransitionAdReady() const;
    void ShowRewardAd();
    void ShowTransitionAd();

    void OnAdReady(const std::string& placementId) override {}
    void OnAdError(const std::string& message) override;
    void OnAdStarted(const std::string& placementId) override {}
    void OnAdFinished(const std::string& placementId, ShowResult result) override;

  private:
    bool Ready(const std::string& placementId) const;
    bool initialized_ = false;
};
