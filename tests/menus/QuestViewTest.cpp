/*
 * Checks one quest card by itself: the texts and bar it draws, and the routine that moves the bar
 * when progress is added. Card builds a bare scene with a quest master and a view wired by hand,
 * without the rest of the game. Show sets the quest and redraws, and Progress starts the routine
 * and records what its callback is told to pay. The bar and caption move during the animation,
 * while the quest's own value changes at the end.
 */
#include "game/menus/QuestView.hpp"
#include "engine/TestScene.hpp"
#include "engine/Trace.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/menus/QuestMaster.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A quest master and one card with its three texts.
struct Card {
    TestScene t;
    QuestMaster* master = nullptr;
    QuestView* view = nullptr;
    std::vector<int64_t> paid; // every callback's argument
    Card() {
        // Capture starts before the nodes exist and stops in the destructor, so trace lines do not
        // run on into the next test.
        Trace::CaptureStart();
        // The master has to come before the view, which looks for it when it is created.
        master = &t.scene->CreateNode("QuestMaster").AddComponent<QuestMaster>();
        Node& card = t.scene->CreateNode("Card");
        view = &card.AddComponent<QuestView>();
        view->questText = &card.CreateChild("Q").AddComponent<Text>();
        view->rewardText = &card.CreateChild("R").AddComponent<Text>();
        view->slider = &card.CreateChild("Bar").AddComponent<Slider>();
        view->sliderText = &card.CreateChild("S").AddComponent<Text>();
    }
    ~Card() { Trace::CaptureStop(); }
    int completions() {
        int n = 0;
        for (auto& line : Trace::CaptureTake())
            n += line.find("\"questComplete\"") != std::string::npos;
        return n;
    }
    float bar() const { return view->SliderValue(); }
    // Writes into the quest the view already holds instead of giving it a new one, so the pointer
    // stays the same.
    void Show(Quest q) {
        *view->quest = q;
        view->UpdateQuestView();
    }
    // The callback keeps a pointer to this Card, so the routine must not outlive it. It is called
    // for unfinished quests too, with a reward of 0.
    void Progress(int64_t added) {
        view->node().StartRoutine(
            view->SliderProgress(added, [this](int64_t reward) { paid.push_back(reward); }));
    }
    std::string caption() const { return view->sliderText->text; }
};
} // namespace

TEST(QuestView, DrawsTheTaskRewardAndBar) {
    Card c;
    EXPECT_EQ(c.view->questMaster, c.master) << "found when the card is created";
    struct Case {
        QuestType type;
        const char* sentence;
    };
    for (Case k :
         {Case{QuestType::Rounds, "Play 5 games"}, Case{QuestType::Collect, "Collect 5 bits"},
          Case{QuestType::Multiplier, "Reach a x5 multiplier"},
          Case{QuestType::Best, "Score 5 or better"}}) {
        c.Show({k.type, 3, 5, 120});
        EXPECT_EQ(c.view->questText->text, k.sentence);
        EXPECT_EQ(c.view->rewardText->text, "120");
        EXPECT_EQ(c.caption(), "3 / 5");
        EXPECT_EQ(c.view->slider->maxValue, 5);
        EXPECT_EQ(c.bar(), 3);
    }
    // The loop ended on Best with a target of 5, and that sentence stays although the target is
    // now 9. The caption does follow the new numbers.
    c.Show({QuestType(7), 1, 9, 4});
    EXPECT_EQ(c.view->questText->text, "Score 5 or better") << "an unknown type keeps the sentence";
    EXPECT_EQ(c.caption(), "1 / 9");
}

TEST(QuestView, TheBarEasesToTheNewValueAndTheCaptionIsTruncated) {
    Card c;
    c.master->sliderIncreaseTime = 1.0f;
    c.Show({QuestType::Collect, 0, 10, 50});
    c.Progress(3);
    EXPECT_EQ(c.caption(), "0 / 10");
    // 30 of 60 frames is t = 0.5, where smooth-step is 0.25 * (3 - 1) = 0.5, so the bar stands at
    // half of 3.
    c.t.Frames(30); // half way: smooth-step gives half the distance
    EXPECT_NEAR(c.bar(), 1.5f, 1e-3f);
    EXPECT_EQ(c.caption(), "1 / 10") << "1.5 is cut down, not rounded";
    EXPECT_EQ(c.view->quest->currentValue, 0) << "the record changes at the end";
    // After 40 frames t is 2/3 and smooth-step about 0.74, which puts the bar near 2.2, still
    // short of its goal.
    c.t.Frames(10);
    EXPECT_LT(c.bar(), 3.0f);
    c.t.Frames(30);
    EXPECT_EQ(c.view->quest->currentValue, 3);
    EXPECT_EQ(c.caption(), "3 / 10");
    EXPECT_EQ(c.paid, (std::vector<int64_t>{0})) << "unfinished: nothing to pay";
    EXPECT_EQ(c.completions(), 0);
}

TEST(QuestView, ProgressBeyondTheTargetStopsThereAndPaysOnce) {
    Card c;
    c.master->sliderIncreaseTime = 0.5f;
    c.Show({QuestType::Rounds, 8, 10, 75});
    // 8 + 5 would be 13, so both the bar and the stored value must be held at the target of 10.
    c.Progress(5);
    // Twice the increase time, so a routine that paid again after finishing would show up in the
    // list.
    c.t.Frames(60);
    EXPECT_EQ(c.view->quest->currentValue, 10);
    EXPECT_EQ(c.caption(), "10 / 10");
    EXPECT_EQ(c.paid, (std::vector<int64_t>{75}));
    EXPECT_EQ(c.completions(), 1);
}

TEST(QuestView, WithNoIncreaseTimeTheBarJumpsInTheFirstStep) {
    Card c;
    c.master->sliderIncreaseTime = 0;
    c.Show({QuestType::Collect, 2, 10, 40});
    // No frame is run after this, so the jump and the payment have to happen in the step that
    // starting the routine runs at once.
    c.Progress(8);
    EXPECT_EQ(c.bar(), 10);
    EXPECT_EQ(c.paid, (std::vector<int64_t>{40}));
}
