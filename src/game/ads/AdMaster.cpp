#include "game/ads/AdMaster.hpp"

#include "game/ads/AdService.hpp"

bool AdMaster::TransitionAdReady() const { return service && service->IsReady(transitionId); }

void AdMaster::ShowTransitionAd() {
    adPlaying = true;
    service->Show(transitionId);
}
