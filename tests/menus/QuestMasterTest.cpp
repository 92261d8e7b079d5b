/*
 * Checks how quests are made, chosen, advanced, stored and validated. The tests build the game
 * scene through QuestFixture, with Tune replacing the quest table and the reward settings by round
 * numbers before the scene is set up, so that expected values can be worked out by hand. They then
 * write the player's data, call the quest master and compare the quests it makes or keeps. The
 * cards and the saved record share their Quest objects, so a change through one must show in the
 * other. Tests of stored quests build a second fixture on the same folder.
 */
#include "QuestFixture.hpp"

#include "engine/Log.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/data/SaveFile.hpp"
#include "game/flow/SceneTables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {
// Each row gives the type, whether it is hard, the target range and the reward range. At half
// wealth the Collect row gives a target of 150 and a reward of 120. The three easy rows have
// different types, so each has two others to be replaced by.
const std::vector<QuestClass> kTable = {
    {QuestType::Rounds, false, {2, 12}, {10, 110}},
    {QuestType::Collect, false, {50, 250}, {20, 220}},
    {QuestType::Multiplier, false, {3, 13}, {30, 130}},
    {QuestType::Best, true, {0, 100}, {100, 600}},
};

void Tune(GameControllers& controllers) {
    QuestMaster& q = *controllers.questMaster;
    q.questClasses = kTable;
    // The bits at which wealth reaches 1 and targets and rewards reach the top of their ranges.
    q.questProgressionThreshold = 1000;
    q.rewardBaseValue = 25;
    q.rewardMultiplierRange = {2, 10};
    q.bestScoreBaseValue = 10;
    // Equal ends fix the boost at 1, so the numbers of the score quest are exact.
    q.bestScoreQuestBoostRange = {1, 1};
}
} // namespace

TEST(QuestMaster, ANewPlayerStartsWithTheFirstRowAndTheFourthAsTheHardQuest) {
    QuestFixture f("new", Tune);
    EXPECT_EQ(f.easy(), (Quest{QuestType::Rounds, 0, 2, 10})) << "wealth 0: the range minima";
    // Best 0: t = (0 + 10) / 100.
    EXPECT_EQ(f.hard(), (Quest{QuestType::Best, 0, 10, 150}));
    // The cards and the record share one quest each.
    EXPECT_EQ(f.qm().easyQuestView->quest, f.dm().data.easyQuest);
    // The pointers are compared, not the contents, so a second Quest with equal values would fail.
    EXPECT_EQ(f.qm().hardQuestView->quest, f.dm().data.hardQuest);
}

TEST(QuestMaster, TargetsRewardsAndOfferScaleWithTheSpendableBits) {
    QuestFixture f("wealth", Tune);
    struct Case {
        int64_t totalBits;
        int64_t target, reward, offer;
    };
    // Wealth is t = min(1, bits / 1000). For 500 bits t is 0.5, so the target is 2 + 0.5 * 10 = 7,
    // the reward 10 + 0.5 * 100 = 60 and the offer 25 * (2 + 0.5 * 8) = 150. 5000 bits are cut to
    // t = 1 and give the same as 1000.
    for (Case c : {Case{0, 2, 10, 50}, Case{500, 7, 60, 150}, Case{1000, 12, 110, 250},
                   Case{5000, 12, 110, 250}}) {
        f.dm().data.totalBits = c.totalBits;
        f.dm().data.allTimeBits = 99999; // not what counts
        Quest q = f.qm().MakeQuest(kTable[0]);
        EXPECT_EQ(q.targetValue, c.target) << c.totalBits;
        EXPECT_EQ(q.rewardValue, c.reward) << c.totalBits;
        EXPECT_EQ(q.currentValue, 0);
        EXPECT_EQ(f.qm().GetRewardOffer(), c.offer) << c.totalBits;
        EXPECT_FLOAT_EQ(f.qm().questProgression, std::min(1.0f, float(c.totalBits) / 1000));
    }
}

TEST(QuestMaster, AScoreQuestRisesWithTheBestScoreAndStopsAtTheRangeMaximum) {
    QuestFixture f("best", Tune);
    // If wealth counted here, t would be 1 in each case and the first two rows would fail.
    f.dm().data.totalBits = 1000; // wealth plays no part
    struct Case {
        int64_t best, target, reward;
    };
    // For a best score of 20, t = (20 + 10) / 100 = 0.3, so the target is 0.3 * 100 = 30 and the
    // reward 100 + 0.3 * 500 = 250. A million is cut to t = 1, the top of both ranges.
    for (Case c : {Case{0, 10, 150}, Case{20, 30, 250}, Case{1000000, 100, 600}}) {
        f.dm().data.bestScore = c.best;
        Quest q = f.qm().MakeQuest(kTable[3]);
        EXPECT_EQ(q.targetValue, c.target) << c.best;
        EXPECT_EQ(q.rewardValue, c.reward) << c.best;
    }
}

TEST(QuestMaster, ANewTemplateIsOfTheSameDifficultyAndNeverTheReplacedType) {
    QuestFixture f("choose", Tune);
    auto& q = f.qm();
    // Gives the hard row of the table a hard row of another type to go to. Without it the choice
    // for that row would be null.
    q.questClasses.push_back({QuestType::Collect, true, {5, 6}, {5, 6}});
    for (const QuestClass& current : q.questClasses) {
        std::set<QuestType> seen;
        // The choice varies from call to call, so it is repeated until both other easy types are
        // practically certain to have come up, unless one is never chosen.
        for (int i = 0; i < 200; ++i) {
            const QuestClass* chosen = q.ChooseQuestClass(current);
            ASSERT_NE(chosen, nullptr);
            EXPECT_NE(chosen->questType, current.questType);
            EXPECT_EQ(chosen->isHard, current.isHard);
            seen.insert(chosen->questType);
        }
        if (!current.isHard) { EXPECT_EQ(seen.size(), 2u) << "both other easy types come up"; }
    }
}

TEST(QuestMaster, WithoutAnotherTemplateNoQuestIsMadeAndTheCardKeepsItsQuest) {
    QuestFixture f("novalid", Tune);
    auto& q = f.qm();
    // Still four rows, but the single easy one has no easy partner, and the hard rows must not be
    // offered in its place.
    q.questClasses = {kTable[0], kTable[3], kTable[3], kTable[3]};
    auto before = q.easyQuestView->quest;
    LogCapture log;
    EXPECT_EQ(q.ChooseQuestClass(q.questClasses[0]), nullptr);
    q.NewEasyQuest();
    EXPECT_EQ(q.easyQuestView->quest, before);
    // One line from the direct call and one from NewEasyQuest, which has to notice the null result
    // and leave the card alone.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text, "NO VALID QUEST TO CHOOSE!");
}

TEST(QuestMaster, AReturningPlayerGoesOnWithTheStoredQuests) {
    {
        // The inner scope destroys the first engine before the second one opens the same folder.
        QuestFixture first("returning", Tune);
        first.easy() = Quest{QuestType::Collect, 37, 50, 20};
        first.hard() = Quest{QuestType::Best, 0, 90, 300};
        first.qm().SaveQuests();
    }
    // The last argument keeps the folder. Without it the fixture would delete the save and a new
    // player would start.
    QuestFixture again("returning", Tune, true);
    EXPECT_EQ(again.easy(), (Quest{QuestType::Collect, 37, 50, 20})) << "progress kept";
    EXPECT_EQ(again.hard(), (Quest{QuestType::Best, 0, 90, 300}));
    EXPECT_EQ(again.qm().easyQuestView->quest, again.dm().data.easyQuest) << "still one record";
}

TEST(QuestMaster, AStoredQuestThatCannotGoOnIsMadeAnew) {
    struct Case {
        const char* what;
        Quest easy;
        bool kept;
        int64_t current; // when kept
    };
    // The first five rows break one rule each and must be replaced. The last is usable once its
    // progress is brought down from 9 to its target of 5.
    const Case cases[] = {
        {"a hard type on the easy card", {QuestType::Best, 1, 40, 10}, false, 0},
        {"an unknown type", {QuestType(9), 1, 40, 10}, false, 0},
        {"no target", {QuestType::Rounds, 0, 0, 10}, false, 0},
        {"negative progress", {QuestType::Rounds, -3, 5, 10}, false, 0},
        {"a negative reward", {QuestType::Rounds, 1, 5, -1}, false, 0},
        {"past its target: held there, pays next round", {QuestType::Rounds, 9, 5, 10}, true, 5},
    };
    for (const Case& c : cases) {
        {
            QuestFixture first("unusable", Tune);
            first.easy() = c.easy;
            first.qm().SaveQuests();
        }
        // The capture has to exist before the second fixture, because the stored quests are read
        // and judged while that is being built.
        LogCapture log;
        QuestFixture again("unusable", Tune, true);
        if (c.kept) {
            EXPECT_EQ(again.easy().questType, c.easy.questType) << c.what;
            EXPECT_EQ(again.easy().currentValue, c.current) << c.what;
        } else {
            EXPECT_EQ(again.easy().currentValue, 0) << c.what;
            // The row without a target already has a progress of 0, so this comparison is what
            // shows that its quest was replaced.
            EXPECT_NE(again.easy(), c.easy) << c.what;
        }
        // Said by the record's reader or by the quests, whichever finds it first.
        bool warned = std::any_of(log.lines().begin(), log.lines().end(), [](auto& l) {
            // Leaving out the first letter matches both "Quest" and "quest".
            return l.level == LogLevel::Warning && l.text.find("uest") != std::string::npos;
        });
        EXPECT_TRUE(warned) << c.what;
    }
}

// The result is the amount to add to the quest, not its new value, and -1 stands for a type that
// is not known.
TEST(QuestMaster, ProgressOfAFinishedRoundByQuestType) {
    QuestFixture f("progress", Tune);
    struct Case {
        QuestType type;
        int64_t current;
        int32_t multiplier, bitsEarned;
        int64_t roundScore;
        int64_t progress;
    };
    // Multiplier and Best count what the round has beyond the stored value and never go below 0: a
    // multiplier of 6 over 4 adds 2, while 3 over 4 adds nothing. A score of 70 over 50 adds 20.
    const Case cases[] = {
        {QuestType::Rounds, 0, 1, 0, 0, 1},       {QuestType::Rounds, 3, 9, 40, 500, 1},
        {QuestType::Collect, 5, 4, 12, 60, 12}, // Bits eaten, not points
        {QuestType::Multiplier, 4, 3, 20, 90, 0}, {QuestType::Multiplier, 4, 6, 20, 90, 2},
        {QuestType::Best, 50, 2, 10, 40, 0},      {QuestType::Best, 50, 2, 10, 70, 20},
        {QuestType(9), 0, 2, 10, 70, -1},
    };
    for (const Case& c : cases) {
        Quest& quest = f.easy();
        quest.questType = c.type;
        quest.currentValue = c.current;
        // Far above all the values used, so no case is affected by reaching its target.
        quest.targetValue = 1000;
        f.controllers->player->multiplier = c.multiplier;
        f.controllers->player->bitsEarned = c.bitsEarned;
        f.dm().roundScore = c.roundScore;
        EXPECT_EQ(f.qm().QuestProgressCheck(*f.qm().easyQuestView, f.qm().RoundSoFar()), c.progress)
            << int(c.type);
    }
}

TEST(QuestMaster, SavingHandsBothCardsQuestsToTheRecord) {
    QuestFixture f("save", Tune);
    // Stands in the card as a new object, so the record can hold it after SaveQuests just if the
    // pointer itself was handed over.
    auto replaced = std::make_shared<Quest>(Quest{QuestType::Collect, 7, 50, 20});
    f.qm().easyQuestView->quest = replaced;
    f.qm().SaveQuests();
    EXPECT_EQ(f.dm().data.easyQuest, replaced);
    replaced->currentValue = 9; // progress through the card is progress of the record
    f.qm().SaveQuests();
    // Writes out pending saves, so that the file read next holds the progress of 9 and not an
    // earlier state.
    f.dm().FlushSaves();
    auto disk = SaveFile::ReadRecord((f.folder / SaveFile::kFileName).string());
    ASSERT_TRUE(disk);
    EXPECT_EQ(*disk->easyQuest, (Quest{QuestType::Collect, 9, 50, 20}));
    EXPECT_EQ(*disk->hardQuest, f.hard());
}

TEST(QuestMaster, TheTemplateTableIsCheckedWhenTheSceneIsRead) {
    EXPECT_EQ(QuestMaster::QuestTableProblem(QuestMaster::DefaultQuestClasses()), "");
    EXPECT_EQ(QuestMaster::QuestTableProblem(kTable), "");
    // Applies one change to a fresh copy of the valid table, so that each refusal below has a
    // single cause. An empty string means no problem was found.
    auto with = [](std::function<void(std::vector<QuestClass>&)> change) {
        auto t = kTable;
        change(t);
        return QuestMaster::QuestTableProblem(t);
    };
    EXPECT_NE(with([](auto& t) { t.pop_back(); }), "");
    EXPECT_NE(with([](auto& t) { t[0].isHard = true; }), "");
    EXPECT_NE(with([](auto& t) { t[1].questType = t[2].questType = QuestType::Rounds; }), "")
        << "every easy row needs an easy row of another type";
    // Equal ends leave the target range no width.
    EXPECT_NE(with([](auto& t) { t[3].targetValueRange = {5, 5}; }), "");
    EXPECT_NE(with([](auto& t) {
                  t.insert(t.begin() + 1, {QuestType::Collect, true, {1, 2}, {1, 2}});
              }),
              "")
        << "a finished easy Collect quest would be replaced from a hard row";

    // The text itself is well formed and must load. The refusal has to come from the validation
    // after it, which names the key and says what is wrong.
    auto data = SceneData::LoadText("[QuestMaster]\n"
                                    "[[QuestMaster.questClasses]]\nquestType = \"Rounds\"\n"
                                    "targetValueRange = [1, 5]\nrewardValueRange = [1, 5]\n",
                                    "quests.toml");
    ASSERT_TRUE(data) << data.error();
    auto checked = ValidateSceneFile(*data);
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.error().find("QuestMaster.questClasses"), std::string::npos)
        << checked.error();
    EXPECT_NE(checked.error().find("four rows"), std::string::npos) << checked.error();
}
