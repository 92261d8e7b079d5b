#pragma once
// AdMaster: the rewarded and the transition video advertisements.

#include "engine/Component.hpp"

#include <string>

class GameMaster;
class AdService;

class AdMaster : public Component {
  public:
    bool adPlaying = false;
    std::string transitionId = "GameOverTransition";
    AdService* service = nullptr; // none: nothing is ever ready

    void Setup(GameMaster& gm) {}
    bool TransitionAdReady() const;
    void ShowTransitionAd();
};
