/*
 * Builds quests from template rows, resumes stored ones, turns a finished round into progress and
 * prices the reward offer. BindWidgets has to succeed before Setup, because Setup writes through
 * both card pointers. Quest records are shared pointers that pass between the data master and the
 * cards, so a new quest is stored first and then read back into its card. Row order in the table
 * carries meaning: the first row, the row at index 3 and the first row of a type are looked up by
 * position, and QuestTableProblem guards much of that.
 */
#include "game/menus/QuestMaster.hpp"

#include "engine/Log.hpp"
#include "engine/Math.hpp"
#include "engine/Random.hpp"
#include "engine/scenedata/Schema.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/WidgetLinks.hpp"
#include "game/creatures/Player.hpp"
#include "game/data/DataMaster.hpp"
#include "game/data/PlayerDataJson.hpp"
#include "game/menus/QuestView.hpp"
#include "game/round/Chance.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

// Row order matters here. Row 0 is a new player's first easy quest and index 3 is the row
// NewHardQuest takes. Three easy types leave two to choose from whenever one is finished.
std::vector<QuestClass> QuestMaster::DefaultQuestClasses() {
    return {
        {QuestType::Rounds, false, {3, 12}, {30, 160}},
        {QuestType::Collect, false, {40, 400}, {40, 220}},
        {QuestType::Multiplier, false, {4, 14}, {40, 200}},
        {QuestType::Best, true, {20, 2500}, {120, 900}},
    };
}

// Reports the first problem found, so a table with several faults shows them one at a time. Keep
// these checks in step with NewEasyQuest, NewHardQuest and MakeQuest, which index and divide on
// the strength of them.
std::string QuestMaster::QuestTableProblem(const std::vector<QuestClass>& table) {
    if (table.size() < 4) return "must have at least four rows (row 3 is the hard quest)";
    if (table[0].isHard) return "row 0, the first easy quest, must be easy";
    for (size_t i = 0; i < table.size(); ++i) {
        const QuestClass& row = table[i];
        std::string at = "row " + std::to_string(i) + " ";
        // MakeQuest divides by maximum minus minimum for this type, so equal ends would divide by
        // zero.
        if (row.questType == QuestType::Best && row.targetValueRange.y <= row.targetValueRange.x)
            return at + "(Best) needs a target range whose maximum is above its minimum";
        if (row.isHard) continue;
        // ChooseQuestClass excludes the finished type and the other difficulty; with no such row
        // left the card would keep its finished quest.
        bool alternative = std::any_of(table.begin(), table.end(), [&](const QuestClass& other) {
            return !other.isHard && other.questType != row.questType;
        });
        if (!alternative) return at + "needs another easy row of a different type to follow it";
        // A finished easy quest is replaced from the first row of its type.
        auto first = std::find_if(table.begin(), table.end(), [&](const QuestClass& other) {
            return other.questType == row.questType;
        });
        // GetQuestClass returns the first row of a type whatever its difficulty, and
        // ChooseQuestClass copies that row's difficulty. A hard row in front would therefore lead
        // an easy card to a hard quest.
        if (first->isHard)
            return at + "is easy, but the first row of type " + QuestTypeName(row.questType) +
                   " is hard";
    }
    // A returning player's first easy quest follows the card's initial Rounds record.
    auto rounds = std::find_if(table.begin(), table.end(), [](const QuestClass& r) {
        return r.questType == QuestType::Rounds;
    });
    if (rounds == table.end() || rounds->isHard) return "the first Rounds row must be easy";
    return {};
}

void QuestMaster::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_QUEST_MASTER_TUNABLES, s);
    auto rows = s.Field("questClasses", questClasses);
    // Runs after the Field call, so it judges the rows that call leaves in questClasses.
    std::string problem = QuestTableProblem(questClasses);
    rows.Check([&](const auto&) { return problem.empty(); }, problem);
}

Result<void> QuestMaster::BindWidgets(const Canvas& canvas) {
    WidgetLinks w(canvas, "score screen");
    auto bind = [&](const std::string& prefix) -> QuestView* {
        Node* card = w.NodeNamed(prefix + "QuestView");
        if (!card) return nullptr;
        QuestView* view = card->GetComponent<QuestView>();
        // Reusing a card that is already there keeps a second bind from stacking another on the
        // same node.
        if (!view) view = &card->AddComponent<QuestView>();
        view->questText = w.Get<Text>(prefix + "QuestText");
        view->rewardText = w.Get<Text>(prefix + "RewardText");
        view->slider = w.Get<Slider>(prefix + "Slider");
        view->sliderText = w.Get<Text>(prefix + "SliderText");
        // The chip is optional, so it is looked up on the canvas itself and not through the links
        // that Check reports on.
        if (Node* chip = canvas.Find(prefix + "SliderTextChip"))
            view->sliderTextChip = chip->GetComponent<RectTransform>();
        view->animator = w.AnimatorOn(prefix + "QuestView");
        return view;
    };
    QuestView* easy = bind("easy");
    QuestView* hard = bind("hard");
    // The members are assigned only after this check, so a failed bind leaves the earlier pointers
    // as they were.
    if (auto r = w.Check(); !r) return r;
    easyQuestView = easy;
    hardQuestView = hard;
    return {};
}

void QuestMaster::Setup(const QuestMasterContext& c) {
    dataMaster = &c.data;
    player = c.player;
    // The cards may wake only when first shown; they need this already.
    for (QuestView* view : {easyQuestView, hardQuestView})
        view->questMaster = this;
    // Quests run across rounds and launches: the stored ones go on; only a missing or
    // unusable one is made anew.
    auto resume = [&](std::shared_ptr<Quest> stored, QuestView* view, bool hard) {
        if (stored && QuestUsable(*stored, hard)) {
            view->quest = stored;
            return true;
        }
        if (stored)
            Log::Warning(std::string("the stored ") + (hard ? "hard" : "easy") +
                         " quest cannot go on: a new one is made");
        return false;
    };
    // An unusable stored quest is still in the data master at this point, so NewEasyQuest takes
    // its replacement branch and works from the type on the card, not from row 0.
    if (!resume(dataMaster->GetEasyQuest(), easyQuestView, false)) NewEasyQuest();
    if (!resume(dataMaster->GetHardQuest(), hardQuestView, true)) NewHardQuest();
}

// Accepts a quest by type and difficulty, not by the row's present ranges, so retuning the table
// does not discard quests in progress. It may write to the quest it is given: 15 of 12 becomes 12
// of 12.
bool QuestMaster::QuestUsable(Quest& quest, bool hard) const {
    bool known = std::any_of(questClasses.begin(), questClasses.end(), [&](const QuestClass& row) {
        return row.questType == quest.questType && row.isHard == hard;
    });
    if (!known || quest.targetValue < 1 || quest.currentValue < 0 || quest.rewardValue < 0)
        return false;
    if (quest.currentValue > quest.targetValue) {
        Log::Warning("a stored quest was past its target: held at the target");
        quest.currentValue = quest.targetValue;
    }
    return true;
}

// With the default threshold of 2500, a total of 1250 Bits gives 0.5, and 2500 or more gives 1.
float QuestMaster::GetQuestProgression() {
    // The spendable total: buying a character makes quests easier again.
    questProgression = Clamp01(float(dataMaster->GetTotalBits()) / questProgressionThreshold);
    return questProgression;
}

void QuestMaster::SaveQuests() {
    dataMaster->SetEasyQuest(easyQuestView->quest);
    dataMaster->SetHardQuest(hardQuestView->quest);
    dataMaster->SaveData();
}

void QuestMaster::UpdateQuestViews() {
    easyQuestView->UpdateQuestView();
    hardQuestView->UpdateQuestView();
}

void QuestMaster::NewEasyQuest() {
    const QuestClass* row = nullptr;
    // A stored quest means this is a replacement; none means a first start, which takes row 0
    // without a random choice.
    if (dataMaster->GetEasyQuest()) {
        // Another type than the card shows now: the finished quest, or the card's initial one.
        const QuestClass* current = GetQuestClass(easyQuestView->quest->questType);
        row = current ? ChooseQuestClass(*current) : nullptr;
        if (!current) Log::Error("NO VALID QUEST TO CHOOSE!");
    } else if (!questClasses.empty()) {
        row = &questClasses.front(); // a new player
    }
    if (!row) return; // the card keeps the quest it has
    dataMaster->SetEasyQuest(std::make_shared<Quest>(MakeQuest(*row)));
    easyQuestView->quest = dataMaster->GetEasyQuest();
}

void QuestMaster::NewHardQuest() {
    if (questClasses.size() < 4) {
        Log::Error("NO VALID QUEST TO CHOOSE!");
        return;
    }
    dataMaster->SetHardQuest(std::make_shared<Quest>(MakeQuest(questClasses[3])));
    hardQuestView->quest = dataMaster->GetHardQuest();
}

const QuestClass* QuestMaster::GetQuestClass(QuestType questType) const {
    for (const QuestClass& row : questClasses)
        if (row.questType == questType) return &row;
    return nullptr;
}

// With the default table, a finished Rounds quest leaves Collect and Multiplier as candidates;
// Best is hard and drops out. The pointer returned points into questClasses, so it is good only
// until that vector changes.
const QuestClass* QuestMaster::ChooseQuestClass(const QuestClass& current) const {
    std::vector<const QuestClass*> candidates;
    for (const QuestClass& row : questClasses)
        if (row.isHard == current.isHard && row.questType != current.questType)
            candidates.push_back(&row);
    if (candidates.empty()) {
        Log::Error("NO VALID QUEST TO CHOOSE!");
        return nullptr;
    }
    // The upper bound passed is the size, one past the last index, so this relies on Range
    // excluding it.
    return candidates[size_t(Random::Range(0, int32_t(candidates.size())))];
}

// One fraction f places both target and reward in their ranges, so a more demanding quest also
// pays from further up its range.
Quest QuestMaster::MakeQuest(const QuestClass& chosen) {
    Quest quest;
    quest.questType = chosen.questType;
    quest.currentValue = 0;
    float f;
    if (chosen.questType == QuestType::Best) {
        // The minimum raised by a random multiple of the best score, capped at the maximum.
        float r = RandRange(bestScoreQuestBoostRange);
        float span = float(chosen.targetValueRange.y - chosen.targetValueRange.x);
        // With the defaults, a best score of 1000 and r = 1, this is (1000 + 10) / 2480, about
        // 0.41. A best of 2500 passes 1 and is clamped. The base value keeps f above 0 for a
        // player with no score yet.
        f = Clamp01((r * float(dataMaster->GetBestScore()) + bestScoreBaseValue) / span);
    } else {
        f = GetQuestProgression();
    }
    quest.targetValue = QuestRange(chosen.targetValueRange, f);
    quest.rewardValue = QuestRange(chosen.rewardValueRange, f);
    return quest;
}

RoundResults QuestMaster::RoundSoFar() const {
    if (!player) return {dataMaster->GetRoundScore(), 0, 1};
    return {dataMaster->GetRoundScore(), player->bitsEarned, player->multiplier};
}

// Returns the amount to add, not the new total, and does not cap it at the target. Zero means no
// progress.
int64_t QuestMaster::QuestProgressCheck(const QuestView& view, const RoundResults& round) const {
    const Quest& quest = *view.quest;
    // Multiplier and score quests keep the best end-of-round value: only a better one counts.
    auto beyond = [&](float value) {
        // A quest standing at 300 gains 150 from a score of 450 and nothing from 250, since the
        // negative difference is raised to 0.
        return std::max<int64_t>(0, int64_t(std::trunc(value - float(quest.currentValue))));
    };
    switch (quest.questType) {
    case QuestType::Rounds:
        return 1;
    case QuestType::Collect:
        return round.bits;
    case QuestType::Multiplier:
        return beyond(float(round.multiplier));
    case QuestType::Best:
        return beyond(float(round.score));
    }
    return -1;
}

// The default ends of the offer are 2 * 25 = 50 and 10 * 25 = 250 Bits. Calling this also
// refreshes questProgression.
int64_t QuestMaster::GetRewardOffer() {
    return QuestRange(rewardMultiplierRange, GetQuestProgression()) * rewardBaseValue;
}
