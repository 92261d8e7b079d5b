/*
 * Runs the score screen from the end of a round until the game moves on. Ending copies the round's
 * results and starts one coroutine, which waits for an earlier one to finish, chooses the banner's
 * offer, plays the tally, saves, and hides the node at the end. The quest bars and the reward
 * count-up run as separate routines and report back through questsRunning_ and earningRewardBits,
 * which the flow polls before it closes. Each flow carries its screen number, so it can tell when
 * a newer screen has opened. BindWidgets has to run before Setup, which takes the animators from
 * the bound widgets.
 */
#include "game/menus/ScoreMenu.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/Trace.hpp"
#include "engine/scenedata/Schema.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/WidgetLinks.hpp"
#include "game/ads/AdMaster.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/data/DataMaster.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/menus/QuestMaster.hpp"
#include "game/menus/QuestView.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/round/Round.hpp"

#include <cmath>

namespace {
// The enum's value is the index, so the list must keep the order of PopupIconType and grow with
// it.
const char* BurstName(PopupIconType type) {
    static const char* names[] = {"Quest", "Reward", "RoundScore", "BestScore", "Purchase"};
    return names[int(type)];
}
Node* NodeOf(Text* text) {
    return text ? &text->node() : nullptr;
}
void SetText(Text* text, std::string value) {
    if (text) text->text = std::move(value);
}
void Show(Node* node, bool shown) {
    if (node) node->SetActive(shown);
}
bool Shown(Node* node) {
    return node && node->activeSelf();
}
// Where a widget is on the screen, in interface pixels.
Bounds2 ScreenRect(Node* node) {
    // A null node, or one without a RectTransform, gives a rectangle with default corners, so
    // callers may pass a missing widget.
    auto* rect = node ? node->GetComponent<RectTransform>() : nullptr;
    return rect ? rect->ScreenBounds() : Bounds2::FromMinMax({}, {});
}
Animator* AnimatorOf(Text* text) {
    return text ? Animator::On(text->node()) : nullptr;
}
// The rating page is opened outside the game: only a web page.
bool IsHttpsAddress(const std::string& url) {
    return url.rfind("https://", 0) == 0;
}
} // namespace

void ScoreMenu::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_SCORE_MENU_TUNABLES, s);
}

Result<void> ScoreMenu::BindWidgets(const Canvas& canvas) {
    WidgetLinks w(canvas, "score screen");
    scoreMenuRect = w.Get<RectTransform>("scoreMenuRect");
    roundScoreText = w.Get<Text>("scoreRoundScoreText");
    newBestScoreText = w.Get<Text>("newBestScoreText");
    bestScoreText = w.Get<Text>("bestScoreText");
    totalBitText = w.Get<Text>("scoreTotalBitText");
    topButtons = w.NodeNamed("topButtons");
    bitButton = w.NodeNamed("bitButton");
    rateButton = w.NodeNamed("rateButton");
    rewardButtonText = w.Get<Text>("rewardButtonText");
    // Nothing is kept from these four calls; Setup fetches the animators from the widgets' nodes.
    w.AnimatorOn("scoreMenuRect");
    w.AnimatorOn("scoreRoundScoreText");
    w.AnimatorOn("bestScoreText");
    w.AnimatorOn("scoreTotalBitText");
    return w.Check();
}

// Keeps the addresses of the context's members, so those objects must outlive this component. The
// handlers capture this and are subscribed here, so call it once.
void ScoreMenu::Setup(const ScoreMenuContext& c) {
    status = &c.round.status();
    dataMaster = &c.data;
    adMaster = &c.ads;
    audioMaster = &c.audio;
    uiMaster = &c.ui;
    effectsMaster = &c.effects;
    questMaster = &c.quests;
    // Reset only raises a flag. The flow hides the screen itself, once its payouts are done.
    c.round.On(RoundEvent::Reset, RoundPhase::Screens, "ScoreMenu.ReadyToTurnOff",
               [this] { ReadyToTurnOff(); });
    c.round.On(RoundEvent::Ending, RoundPhase::Screens, "ScoreMenu.Ending", [this] { Ending(); });
    adMaster->rewardAdWatched += [this] { RewardPlayer(); };
    adMaster->rewardAdDeclined += [this] { RewardDeclined(); };
    dataMaster->bestScoreUpdate += [this] { BestScoreUpdated(); };
    dataMaster->totalBitUpdate += [this] { TotalBitsUpdated(); };
    scoreMenuAnimator = scoreMenuRect ? Animator::On(scoreMenuRect->node()) : nullptr;
    roundScoreAnimator = AnimatorOf(roundScoreText);
    bestScoreAnimator = AnimatorOf(bestScoreText);
    totalBitAnimator = AnimatorOf(totalBitText);
    node().SetActive(false); // closed until the round ends
}

void ScoreMenu::Ending() {
    // Taken before the flow starts, because the flow receives its own copy of this member.
    round = questMaster->RoundSoFar();
    node().SetActive(true);
    // The call runs before the assignment, so the previous handle has already been moved into the
    // new flow when flow_ is overwritten.
    flow_ = node().StartRoutine(ScoreMenuFlow());
}

void ScoreMenu::RoundScoreUpdated() {
    SetText(roundScoreText, std::to_string(round.score));
}
void ScoreMenu::BestScoreUpdated() {
    SetText(bestScoreText, dataMaster->GetBestScoreString());
}
void ScoreMenu::TotalBitsUpdated() {
    SetText(totalBitText, dataMaster->GetTotalBitsString());
}

// Pays first, then celebrates. The label is not written here: TotalBitsUpdated does that when the
// data master raises totalBitUpdate.
void ScoreMenu::TotalBitsScore(int64_t bits, Node* scoreSource, PopupIconType popupType) {
    dataMaster->AddTotalBits(bits);
    PlayBitScore(totalBitAnimator);
    PopupIconBurst(popupType, scoreSource);
}

// Each sound is pitched one step above the last; with a step of 0.1 the steps of a tally sound at
// 1.0, 1.1, 1.2. Flow sets the pitch back to 1 for each new tally.
void ScoreMenu::ScoreSound() {
    audioMaster->PlaySound(SoundEffect::Score, 1, scorePitchVolume);
    scorePitchVolume += audioMaster->scorePitchIncrease;
}

// An ordinary function that hands back the Flow coroutine. Raising screens_ makes a flow still
// running hurry at once: if flow 1 is tallying, the count becomes 2, flow 1 drops its pauses, and
// flow 2 waits for it.
Routine ScoreMenu::ScoreMenuFlow() {
    // A screen opened while the last one still tallies waits for it: one flow at a time.
    return Flow(round, ++screens_, std::move(flow_));
}

// The results come by value because the coroutine outlives the call, and Ending may overwrite the
// member while this flow is suspended.
Routine ScoreMenu::Flow(RoundResults results, uint32_t screen, RoutineHandle earlier) {
    if (status->recordMode) {
        // Capture mode: nothing is counted or saved, and the screen stays out of the picture
        // so the closing title card is seen.
        if (scoreMenuRect)
            if (auto* panel = scoreMenuRect->node().GetComponent<Panel>()) panel->hidden = true;
        co_return;
    }
    if (earlier.IsRunning()) {
        // The parameter lives in the coroutine's frame, so the pointer stays valid for the whole
        // wait.
        RoutineHandle* last = &earlier;
        co_await WaitUntil{[last] { return !last->IsRunning(); }};
    }
    // Both flags are shared between flows. Clearing them before the wait above could leave the
    // earlier flow waiting for a readyToTurnOff that had been taken away.
    earningRewardBits = false;
    readyToTurnOff = false;
    RoundScoreUpdated();
    scorePitchVolume = 1.0f;
    dataMaster->UpdateValues();
    dataMaster->Countdowns(results.bits); // the finished round's, not the live player's
    Show(NodeOf(newBestScoreText), false);
    questMaster->UpdateQuestViews();

    // One offer at most. The gates are asked lazily: a true answer uses the gate up.
    bool newBest = results.score > dataMaster->GetBestScore();
    // A record round whose rating gate says no still falls through to the reward offer. The
    // video's readiness is asked before CanShowReward, so a missing video does not use up that
    // gate.
    if (newBest && dataMaster->CanShowRate()) {
        Show(topButtons, true);
        Show(bitButton, false);
        Show(rateButton, true);
    } else if (adMaster->RewardAdReady() && dataMaster->CanShowReward()) {
        // Kept in a member because RewardBitsPopup pays this amount later, after the video.
        currentRewardOffer = questMaster->GetRewardOffer();
        SetText(rewardButtonText, "EARN " + std::to_string(currentRewardOffer));
        Show(topButtons, true);
        Show(bitButton, true);
        Show(rateButton, false);
    } else {
        Show(topButtons, false);
    }
    Trace::Write({{"banner", BannerShows(rateButton)  ? "rate"
                             : BannerShows(bitButton) ? "reward"
                                                      : "none"}});

    // The show waits until the screen has come in; a player who leaves early ends the wait too, so
    // the counting below still happens.
    co_await WaitUntil{
        [this, screen] { return uiMaster->uiState == UIState::Ended || Hurried(screen); }};

    if (results.score >= 1 && !Hurried(screen)) {
        PlayBitScore(roundScoreAnimator);
        PopupIconBurst(PopupIconType::RoundScore, NodeOf(roundScoreText));
        ScoreSound();
        co_await Pause(scoreTallyInterval, screen);
    }

    // The record is stored even when hurried; only the show depends on Hurried. An equal score is
    // not a new best.
    if (results.score > dataMaster->GetBestScore()) {
        dataMaster->SetBestScore(results.score);
        if (!Hurried(screen)) {
            Show(NodeOf(newBestScoreText), true);
            PlayBitScore(bestScoreAnimator);
            PopupIconBurst(PopupIconType::BestScore, NodeOf(newBestScoreText));
            ScoreSound();
        }
    }

    int64_t easy = questMaster->QuestProgressCheck(*questMaster->easyQuestView, results);
    if (easy >= 1) {
        // The bar fills in its own routine, so the pause only spaces the two starts: at 0.6
        // seconds the hard bar may start while the easy one is still filling.
        StartQuestProgress(questMaster->easyQuestView, easy, true, screen);
        co_await Pause(scoreTallyInterval, screen);
    } else {
        Log::Info("EASY QUEST MADE NO PROGRESS");
    }
    int64_t hard = questMaster->QuestProgressCheck(*questMaster->hardQuestView, results);
    if (hard >= 1)
        StartQuestProgress(questMaster->hardQuestView, hard, false, screen);
    else
        Log::Info("HARD QUEST MADE NO PROGRESS");

    // Saved before the wait below, which can last as long as the player stays on the screen.
    questMaster->SaveQuests();
    dataMaster->SaveData();

    // Held open until the cycle has moved on and every payout has been made.
    co_await WaitUntil{[this] { return readyToTurnOff && !earningRewardBits && QuestsSettled(); }};
    if (screen == screens_) node().SetActive(false); // a newer screen keeps it open
}

// The number is tested first because the state alone can mislead: flow 3 must hurry once screens_
// is 4, even if the new round is in Ended as well.
bool ScoreMenu::Hurried(uint32_t screen) const {
    if (screen != screens_) return true;
    return status->gameState != GameState::Ending && status->gameState != GameState::Ended;
}

// Hurried is asked again every frame, so leaving the screen cuts the pause short. For 0.6 seconds
// at 0.25 a frame, elapsed goes 0, 0.25, 0.5, 0.75: three frames.
Routine ScoreMenu::Pause(float seconds, uint32_t screen) {
    for (float elapsed = 0; elapsed < seconds && !Hurried(screen); elapsed += time().deltaTime)
        co_await NextFrame{};
}

bool ScoreMenu::BannerShows(Node* button) const {
    // Both are tested because hiding the banner leaves its buttons' own active flags as they were.
    return Shown(topButtons) && Shown(button);
}

bool ScoreMenu::QuestsSettled() const {
    return questsRunning_ == 0;
}

void ScoreMenu::StartQuestProgress(QuestView* view, int64_t added, bool easy, uint32_t screen) {
    // Counted before the start, so a bar that finishes at once still brings the count back to
    // zero.
    ++questsRunning_;
    // Run here rather than on the card: the interface may hide the card before the bar is
    // done, and a stopped bar would never pay.
    node().StartRoutine(view->SliderProgress(
        added,
        [this, view, easy, screen](int64_t reward) { QuestDone(view, reward, easy, screen); },
        [this, screen] { return Hurried(screen); }));
}

// Called by a bar when it ends; a reward of zero or less means the quest is not complete yet. A
// finished quest is paid before its replacement is drawn.
void ScoreMenu::QuestDone(QuestView* view, int64_t reward, bool easy, uint32_t screen) {
    --questsRunning_;
    if (reward <= 0) {
        Log::Info(easy ? "EASY QUEST STILL IN PROGRESS" : "HARD QUEST STILL IN PROGRESS");
    } else {
        Log::Info(easy ? "EASY QUEST COMPLETED!" : "HARD QUEST COMPLETED!");
        if (Hurried(screen)) {
            dataMaster->AddTotalBits(reward); // paid all the same, without the show
        } else {
            TotalBitsScore(reward, &view->node(), PopupIconType::Quest);
            ScoreSound();
        }
        if (easy)
            questMaster->NewEasyQuest();
        else
            questMaster->NewHardQuest();
    }
    // The flow saved before this bar had finished; keep the record in step with the card.
    questMaster->SaveQuests();
}

void ScoreMenu::BannerTapped() {
    // Raised before the animation so that a second tap cannot land during it. BannerActivate
    // lowers it, except after a video, where RewardDeclined or the end of RewardBitsPopup does.
    ToggleBlocker(true);
    // The banner's "Tapped" animation calls BannerActivate when it is over.
    if (scoreMenuAnimator)
        scoreMenuAnimator->SetTrigger("Tapped");
    else
        BannerActivate();
}

void ScoreMenu::BannerActivate() {
    if (BannerShows(rateButton)) {
        Log::Info("Player Rating");
        dataMaster->MarkRated();
        // Saved before the browser opens, so the mark is kept even if the game is closed
        // meanwhile.
        dataMaster->SaveData();
        OpenRatingPage();
        ToggleBlocker(false);
    } else if (BannerShows(bitButton)) {
        adMaster->ShowRewardAd();
        Log::Info("Player watching reward ad"); // the blocker stays up until the video is over
    } else {
        Log::Info("INVALID BANNER TAPPED");
        ToggleBlocker(false);
    }
    // Must follow the tests above, which read the banner's visibility. Once it is down, another
    // call ends in the last branch.
    Show(topButtons, false);
}

void ScoreMenu::RewardPlayer() {
    dataMaster->ResetAdCountdown();
    // Set before the routine starts, since the flow would otherwise be free to hide the node under
    // the count-up.
    earningRewardBits = true;
    node().SetActive(true); // held open until paid
    node().StartRoutine(RewardBitsPopup());
}

void ScoreMenu::RewardDeclined() {
    ToggleBlocker(false);
}

// Only the label moves during the loop; the Bits are added once, after it. With a base of 200, an
// offer of 50 and half the time gone, the label reads 225.
Routine ScoreMenu::RewardBitsPopup() {
    float blipInterval = rewardTallyTime / rewardTallyAmount;
    // Starting at zero makes the first frame blip. The timer restarts at a full interval, so long
    // frames give fewer blips: 1.6 / 14 is about 0.114 seconds, which at 0.05 a frame means one
    // every third frame.
    float blipTimer = 0;
    int64_t base = dataMaster->GetTotalBits();
    float pitch = 1.0f;
    float elapsed = 0;
    while (elapsed < rewardTallyTime) {
        float counted = float(currentRewardOffer) * (elapsed / rewardTallyTime);
        SetText(totalBitText, std::to_string(base + int64_t(std::trunc(counted))));
        blipTimer -= time().deltaTime;
        if (blipTimer <= 0) {
            audioMaster->PlaySound(SoundEffect::RewardBlip, 1, pitch);
            PopupIconBurst(PopupIconType::Reward, NodeOf(totalBitText));
            pitch += audioMaster->rewardPitchIncrease;
            blipTimer = blipInterval;
        }
        co_await NextFrame{};
        elapsed += time().deltaTime;
    }
    TotalBitsScore(currentRewardOffer, NodeOf(totalBitText), PopupIconType::Purchase);
    audioMaster->PlaySound(SoundEffect::StorePurchase, 1, 1);
    dataMaster->SaveData(); // paid after the round's save: keep it
    // Cleared only after paying and saving, because this lets the flow close the screen.
    earningRewardBits = false;
    ToggleBlocker(false);
}

void ScoreMenu::ToggleBlocker(bool on) {
    Trace::Write({{"blocker", on}});
    uiMaster->ToggleBlockerPanel(on);
}

void ScoreMenu::PlayBitScore(Animator* animator) {
    if (animator) animator->Play("BitScore");
}

void ScoreMenu::PopupIconBurst(PopupIconType type, Node* over) {
    Trace::Write({{"burst", BurstName(type)}, {"over", over ? over->name : std::string("none")}});
    effectsMaster->PopupIconBurst(type, ScreenRect(over));
}

void ScoreMenu::OpenRatingPage() {
    // Despite its name, bundleID holds the web address that IsHttpsAddress checks.
    engine().OpenUrl(bundleID);
}
