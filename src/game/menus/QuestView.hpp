#pragma once
// QuestView: the card of one quest: task sentence, reward, progress bar with its caption,
// and the animated progress at the end of a round.

#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "game/data/Quest.hpp"

#include <cstdint>
#include <functional>
#include <memory>

class QuestMaster;
class Text;

class QuestView : public Component {
  public:
    // Shared with the player record: progress written here is what gets saved. Before the
    // first quest is made the card holds a Rounds record.
    std::shared_ptr<Quest> quest = std::make_shared<Quest>();
    Text* questText = nullptr;
    Text* rewardText = nullptr;
    Text* sliderText = nullptr;
    QuestMaster* questMaster = nullptr;

    // The bar.
    float sliderMin = 0, sliderMax = 1, sliderValue = 0;

    void Awake() override;
    void UpdateQuestView();
    void SetSliderText();
    // Moves the bar to the new progress, stores it in the quest and reports the reward to
    // pay (0 while the quest is unfinished) to `callback`.
    Routine SliderProgress(int64_t added, std::function<void(int64_t)> callback);

    // Times "Complete" has fired on this card.
    int completions = 0;

  private:
    void SetSlider(float value);
    void FireComplete();
};
