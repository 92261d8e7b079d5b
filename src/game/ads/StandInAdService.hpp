#pragma once
// StandInAdService: the built-in advertising service. It plays a card in place of a video
// for the rewarded and the transition placement, lets the player skip after a while, and
// reports every show exactly once. Readiness follows its settings.

#include "engine/Component.hpp"
#include "engine/scenedata/Tunable.hpp"
#include "game/ads/AdService.hpp"

#include <string>
#include <utility>
#include <vector>

class AdCard;
class Schema;

class StandInAdService : public Component, public AdService {
  public:
    std::string rewardPlacement = "EarnBits";
    std::string transitionPlacement = "GameOverTransition";
    // clang-format off
#define BITCAVE_STAND_IN_AD_SERVICE_TUNABLES(X) \
    X(bool, rewardReady, true, , "offers rewarded videos") \
    X(bool, transitionReady, true, , "offers transition videos") \
    X(float, readyDelay, 1.0f, .Between(0.0f, 3600.0f), "seconds after start-up, and after each video, until a video is ready") \
    X(float, videoTime, 6.0f, .Positive().Max(3600.0f), "seconds a video plays") \
    X(float, skipTime, 3.0f, .Between(0.0f, 3600.0f), "seconds until the skip control appears") \
    X(bool, failShows, false, , "every show fails (to try the failure paths)")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_STAND_IN_AD_SERVICE_TUNABLES)

    void Describe(Schema& s);
    void Awake() override;
    void Update() override;

    void SetListener(AdListener* listener) override { listener_ = listener; }
    void Initialize(const std::string& gameId) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;

    bool initialized() const { return initialized_; }
    const std::string& playing() const { return playing_; } // empty: no video
    float playedTime() const { return played_; }            // seconds

  private:
    bool Offers(const std::string& placementId) const;
    void Finish(ShowResult result);
    AdListener* listener_ = nullptr;
    AdCard* card_ = nullptr;
    bool initialized_ = false;
    float readyIn_ = 0; // seconds
    bool announced_ = false;
    std::string playing_;
    float played_ = 0;
    bool startedReported_ = false;
    std::vector<std::pair<std::string, ShowResult>> pending_; // reported next frame
};
