#pragma once
// QuestView: the card of one quest: task sentence, reward, progress bar with its caption,
// and the animated progress at the end of a round.

#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "game/data/Quest.hpp"

#include <cstdint>
#include <functional>
#include <memory>

class Animator;
class QuestMaster;
class RectTransform;
class Slider;
class Text;

class QuestView : public Component {
  public:
    // Shared with the player record: progress written here is what gets saved. Before the
    // first quest is made the card holds a Rounds record.
    std::shared_ptr<Quest> quest = std::make_shared<Quest>();
    Text* questText = nullptr;
    Text* rewardText = nullptr;
    Slider* slider = nullptr;
    Text* sliderText = nullptr;
    // A chip in the bar's empty colour behind the caption, sized to it, so the caption reads
    // the same over the filled and the empty part of the bar (optional).
    RectTransform* sliderTextChip = nullptr;
    float sliderTextChipPadding = 16; // reference pixels either side of the caption
    Animator* animator = nullptr;     // has the trigger "Complete"
    QuestMaster* questMaster = nullptr;

    void Awake() override;
    void UpdateQuestView();
    void SetSliderText();
    float SliderValue() const; // the bar's value (0 without a bar)
    // Moves the bar to the new progress, stores it in the quest and reports the reward to
    // pay (0 while the quest is unfinished) to `callback`. Once `hurry` answers true the bar
    // jumps to its end.
    Routine SliderProgress(int64_t added, std::function<void(int64_t)> callback,
                           std::function<bool()> hurry = {});

  private:
    void SetSlider(float value);
    void FitChip();
};
