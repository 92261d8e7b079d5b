/*
 * Stands between the game and the advertising service, and turns the service's reports into events
 * and a flag. Setup must run before anything can be ready; without it each show request is
 * answered at once with a failure, through the same OnAdFinished that the service calls. A
 * rewarded video ends in one of two events, while a transition video is followed through
 * adPlaying.
 */
#include "game/ads/AdMaster.hpp"

#include "engine/Log.hpp"
#include "engine/Trace.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/round/RoundStatus.hpp"

const char* ShowResultName(ShowResult result) {
    switch (result) {
    case ShowResult::Failed:
        return "Failed";
    case ShowResult::Skipped:
        return "Skipped";
    case ShowResult::Finished:
        return "Finished";
    }
    // Reached only by a value outside the enum.
    return "Unknown";
}

void AdMaster::Describe(Schema& s) {
    // The macro works from the list in the header, so a new tunable is added there. The two
    // placement ids are not in that list.
    BITCAVE_READ_TUNABLES(BITCAVE_AD_MASTER_TUNABLES, s);
}

void AdMaster::Setup(const AdMasterContext& c) {
    if (!c.status.adsEnabled || !service) return; // never started: nothing is ever ready
    // The listener is set before the service starts, so a report made during Initialize is not
    // lost.
    service->SetListener(this);
    service->Initialize(gameId);
    initialized_ = true;
}

bool AdMaster::Ready(const std::string& placementId) const {
    // initialized_ is set only when a service exists, so testing it first also guards the pointer.
    return initialized_ && service->IsReady(placementId);
}

bool AdMaster::RewardAdReady() const {
    return Ready(rewardId);
}

bool AdMaster::TransitionAdReady() const {
    return Ready(transitionId);
}

void AdMaster::ShowRewardAd() {
    Trace::Write({{"adShow", rewardId}});
    // Without a service nobody would ever answer; report the failure here.
    if (!initialized_)
        OnAdFinished(rewardId, ShowResult::Failed);
    else
        service->Show(rewardId);
}

void AdMaster::ShowTransitionAd() {
    // Raised before the request, because OnAdFinished may run inside this very call and lower it;
    // set afterwards, it would stay true.
    adPlaying = true;
    Trace::Write({{"adShow", transitionId}});
    if (!initialized_)
        OnAdFinished(transitionId, ShowResult::Failed);
    else
        service->Show(transitionId);
}

void AdMaster::OnAdError(const std::string& message) {
    // Only logged: adPlaying stays as it is, and a finish report is what ends the wait.
    Log::Info(message);
}

void AdMaster::OnAdFinished(const std::string& placementId, ShowResult result) {
    Trace::Write({{"adFinished", placementId}, {"result", ShowResultName(result)}});
    // A placement that matches neither id raises no event, but still clears adPlaying below.
    if (placementId == rewardId) {
        switch (result) {
        case ShowResult::Failed:
            Log::Error("Video ad failed to show");
            break;
        case ShowResult::Skipped:
            Log::Warning("The player skipped the video - DO NOT REWARD!");
            break;
        case ShowResult::Finished:
            Log::Warning("The player watched the video - REWARD!");
            break;
        }
        // Only a video watched to the end pays; otherwise the score screen just lets go
        // of its input blocker, which nothing else would lower.
        if (result == ShowResult::Finished)
            rewardAdWatched.Raise();
        else
            rewardAdDeclined.Raise();
    } else if (placementId == transitionId) {
        switch (result) {
        case ShowResult::Failed:
            Log::Error("Transition ad failed to show");
            break;
        case ShowResult::Skipped:
            Log::Warning("The player skipped the transition ad");
            break;
        case ShowResult::Finished:
            Log::Warning("The player watched a transition ad");
            break;
        }
    }
    adPlaying = false;
}
