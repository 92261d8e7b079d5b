#pragma once
// ScoreMenu: the score screen after each round. Its flow closes the round's accounting in a
// fixed order: round score, offer timers, the banner's offer, celebrations, quest progress and
// payouts, the save; it also pays the reward video with a count-up.

#include "engine/Component.hpp"
#include "engine/Result.hpp"
#include "engine/Routine.hpp"
#include "engine/scenedata/Tunable.hpp"
#include "game/data/RoundResults.hpp"
#include "game/effects/PopupIconType.hpp"

#include <cstdint>
#include <string>

class DataMaster;
class AdMaster;
class Animator;
class Canvas;
class AudioMaster;
class UIMaster;
class EffectsMaster;
class QuestMaster;
class QuestView;
class RectTransform;
class Schema;
class Text;
class Round;
struct RoundStatus;

struct ScoreMenuContext {
    Round& round; // the status hurries the tally once the cycle moves on; capture mode
    DataMaster& data;
    AdMaster& ads; // its reward video pays through this screen
    AudioMaster& audio;
    UIMaster& ui;
    EffectsMaster& effects;
    QuestMaster& quests;
};

class ScoreMenu : public Component {
  public:
    // clang-format off
#define BITCAVE_SCORE_MENU_TUNABLES(X) \
    X(float, scoreTallyInterval, 0.6f, .Positive().Max(10.0f), "seconds after the round-score step and after the easy quest starts") \
    X(float, rewardTallyTime, 1.6f, .Positive().Max(60.0f), "seconds the reward-video count-up takes") \
    X(float, rewardTallyAmount, 14, .Positive().Max(1000), "blips during the reward count-up") \
    X(std::string, bundleID, "https://example.com/bitcave/rate", .Check(IsHttpsAddress, "must be an https:// address"), "the rating page, opened in the browser by the rating request")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_SCORE_MENU_TUNABLES)
    RectTransform* scoreMenuRect = nullptr; // the screen's root rectangle
    Text* roundScoreText = nullptr;
    Text* newBestScoreText = nullptr;
    Text* bestScoreText = nullptr;
    Text* totalBitText = nullptr;
    Animator* scoreMenuAnimator = nullptr;  // takes "Tapped"
    Animator* roundScoreAnimator = nullptr; // each of these three has the state "BitScore"
    Animator* bestScoreAnimator = nullptr;
    Animator* totalBitAnimator = nullptr;
    Node* topButtons = nullptr; // the offer banner
    Node* bitButton = nullptr;  // reward video, inside the banner
    Node* rateButton = nullptr; // rating request, inside the banner
    Text* rewardButtonText = nullptr;
    const RoundStatus* status = nullptr;
    DataMaster* dataMaster = nullptr;
    AdMaster* adMaster = nullptr;
    AudioMaster* audioMaster = nullptr;
    UIMaster* uiMaster = nullptr;
    EffectsMaster* effectsMaster = nullptr;
    QuestMaster* questMaster = nullptr;
    float scorePitchVolume = 1;     // pitch of the next Score sound
    int64_t currentRewardOffer = 0; // Bits the reward video pays
    bool earningRewardBits = false;
    bool readyToTurnOff = false;
    RoundResults round; // the round this screen tallies, taken when it ended

    void Describe(Schema& s);
    Result<void> BindWidgets(const Canvas& canvas);
    void Setup(const ScoreMenuContext& context);

    void Ending();
    void RoundScoreUpdated();
    void BestScoreUpdated();
    void TotalBitsUpdated();
    void TotalBitsScore(int64_t bits, Node* scoreSource, PopupIconType popupType);
    void ScoreSound();
    void ReadyToTurnOff() { readyToTurnOff = true; }
    // Bound to the banner: the tap, then the action once the "Tapped" animation is over.
    void BannerTapped();
    void BannerActivate();
    // From the advertising controller: the reward video was watched to the end.
    void RewardPlayer();
    // From the advertising controller: the reward video was skipped or did not show.
    void RewardDeclined();

    Routine ScoreMenuFlow();
    Routine RewardBitsPopup();
    // A score-screen flow is running (at most one ever tallies at a time).
    bool FlowRunning() const { return flow_.IsRunning(); }

    // The banner is up with this one of its buttons.
    bool BannerShows(Node* button) const;
    // Both quest cards' progress has been shown and paid.
    bool QuestsSettled() const;

  private:
    Routine Flow(RoundResults results, uint32_t screen, RoutineHandle earlier);
    // The player has left this screen, or a newer one has opened: what is left of its tally
    // is counted at once, without the show.
    bool Hurried(uint32_t screen) const;
    Routine Pause(float seconds, uint32_t screen);
    void QuestDone(QuestView* view, int64_t reward, bool easy, uint32_t screen);
    void StartQuestProgress(QuestView* view, int64_t added, bool easy, uint32_t screen);
    void ToggleBlocker(bool on);
    void PlayBitScore(Animator* animator);
    void PopupIconBurst(PopupIconType type, Node* over);
    void OpenRatingPage();
    int questsRunning_ = 0;
    uint32_t screens_ = 0; // score screens opened
    RoutineHandle flow_;
};
