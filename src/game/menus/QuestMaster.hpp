#pragma once
// QuestMaster: makes the easy and the hard quest from the template table, scales them with
// the player's wealth, measures each finished round's progress and prices the reward video.

#include "engine/Component.hpp"
#include "engine/Range.hpp"
#include "engine/Result.hpp"
#include "engine/scenedata/Tunable.hpp"
#include "game/data/Quest.hpp"
#include "game/data/RoundResults.hpp"
#include "game/menus/QuestClass.hpp"

#include <cstdint>
#include <string>
#include <vector>

class Canvas;
class DataMaster;
class Player;
class QuestView;
class Schema;

struct QuestMasterContext {
    DataMaster& data;
    const Player* player; // the round's Bits and multiplier; none: nothing eaten
};

class QuestMaster : public Component {
  public:
    float questProgression = 0;                       // 0..1, the last wealth scale computed
    // clang-format off
#define BITCAVE_QUEST_MASTER_TUNABLES(X) \
    X(float, questProgressionThreshold, 2500, .Positive().Max(1e6f), "Bits total at which quests reach their largest targets") \
    X(int64_t, rewardBaseValue, 25, .Between(0, 1000000), "Bits per step of the reward-video offer") \
    X(IntRange, rewardMultiplierRange, (IntRange{2, 10}), .Within(0, 1000), "steps of the offer, poorest to richest player") \
    X(float, bestScoreBaseValue, 10, .Between(0.0f, 1e6f), "points a score quest asks beyond the best") \
    X(FloatRange, bestScoreQuestBoostRange, (FloatRange{0.9f, 1.15f}), .Within(0.0f, 1000.0f), "times the best score a score quest asks") \
    X(float, sliderIncreaseTime, 1.0f, .Between(0.0f, 60.0f), "seconds a quest card's bar takes to fill")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_QUEST_MASTER_TUNABLES)
    std::vector<QuestClass> questClasses = DefaultQuestClasses();
    QuestView* easyQuestView = nullptr;
    QuestView* hardQuestView = nullptr;
    DataMaster* dataMaster = nullptr;
    const Player* player = nullptr;

    void Describe(Schema& s);
    // Puts a card on each of the score screen's quest widgets.
    Result<void> BindWidgets(const Canvas& canvas);
    void Setup(const QuestMasterContext& context);

    float GetQuestProgression();
    void SaveQuests();
    void UpdateQuestViews();
    void NewEasyQuest();
    void NewHardQuest();
    // The first row of that type, or none.
    const QuestClass* GetQuestClass(QuestType questType) const;
    // A random row of the same difficulty and another type, or none (logged).
    const QuestClass* ChooseQuestClass(const QuestClass& currentQuestClass) const;
    Quest MakeQuest(const QuestClass& chosenClass);
    // The progress the finished round makes on the card's quest; -1 for an unknown type.
    int64_t QuestProgressCheck(const QuestView& view, const RoundResults& round) const;
    // The round as the ledger and the player have it now.
    RoundResults RoundSoFar() const;
    // A stored quest the card can carry on with: a known row of that difficulty, a target,
    // progress within it. Progress past the target is brought back to it.
    bool QuestUsable(Quest& quest, bool hard) const;
    int64_t GetRewardOffer();

    static std::vector<QuestClass> DefaultQuestClasses();
    // What the code relies on in a template table; empty when the table is sound.
    static std::string QuestTableProblem(const std::vector<QuestClass>& table);
};
