#include "game/ads/StandInAdService.hpp"

#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/Trace.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/ads/AdCard.hpp"

void StandInAdService::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_STAND_IN_AD_SERVICE_TUNABLES, s);
}

void StandInAdService::Awake() {
    card_ = &node().CreateChild("AdCard").AddComponent<AdCard>();
}

void StandInAdService::Initialize(const std::string& gameId) {
    Trace::Write({{"adService", "initialized"}, {"gameId", gameId}});
    initialized_ = true;
    readyIn_ = readyDelay;
    announced_ = false;
}

bool StandInAdService::Offers(const std::string& placementId) const {
    if (placementId == rewardPlacement) return rewardReady;
    if (placementId == transitionPlacement) return transitionReady;
    return false;
}

bool StandInAdService::IsReady(const std::string& placementId) const {
    return initialized_ && playing_.empty() && readyIn_ <= 0 && Offers(placementId);
}

void StandInAdService::Show(const std::string& placementId) {
    // Reported a frame later, as a real service would, so callers never see the result
    // inside their own call.
    if (failShows || !IsReady(placementId)) {
        pending_.emplace_back(placementId, ShowResult::Failed);
        return;
    }
    playing_ = placementId;
    played_ = 0;
    startedReported_ = false;
    bool rewarded = placementId == rewardPlacement;
    card_->Show(rewarded ? "Rewarded video" : "Advertisement",
                rewarded ? "Watch to the end to earn your Bits" : "The game goes on in a moment");
    card_->SetProgress(videoTime, 0, skipTime);
}

void StandInAdService::Finish(ShowResult result) {
    card_->Hide();
    std::string placement = std::move(playing_);
    playing_.clear();
    readyIn_ = readyDelay; // the next video loads
    announced_ = false;
    // Reported next frame: the key or touch that closed the card is then spent, and cannot
    // also press a control that the report uncovers.
    pending_.emplace_back(std::move(placement), result);
}

void StandInAdService::Update() {
    // A listener may show again from its callback; that report waits for the next frame.
    for (auto reports = std::exchange(pending_, {}); auto& [placement, result] : reports)
        if (listener_) listener_->OnAdFinished(placement, result);

    float dt = time().unscaledDeltaTime; // a video plays on while the game is paused
    if (!playing_.empty()) {
        if (!startedReported_) {
            startedReported_ = true;
            if (listener_) listener_->OnAdStarted(playing_);
        }
        if (card_->SkipPressed()) return Finish(ShowResult::Skipped);
        played_ += dt;
        if (played_ >= videoTime) return Finish(ShowResult::Finished);
        card_->SetProgress(videoTime - played_, played_ / videoTime, skipTime - played_);
        return;
    }
    if (!initialized_) return;
    if (readyIn_ > 0) readyIn_ -= dt;
    if (readyIn_ <= 0 && !announced_) {
        announced_ = true;
        for (const std::string* p : {&rewardPlacement, &transitionPlacement})
            if (Offers(*p) && listener_) listener_->OnAdReady(*p);
    }
}
