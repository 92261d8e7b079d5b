/*
 * Draws one quest's card and moves its progress bar once a round has been counted. UpdateQuestView
 * redraws the whole card from the shared quest record. SliderProgress animates the bar, writes the
 * new progress into that record and then passes the reward to its callback. The caption is read
 * back from the bar, not from the record, so the bar has to be set before the caption.
 */
#include "game/menus/QuestView.hpp"

#include "engine/Math.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Time.hpp"
#include "engine/Trace.hpp"
#include "engine/render/Font.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/menus/QuestMaster.hpp"

#include <algorithm>
#include <cmath>
#include <string>

void QuestView::Awake() {
    questMaster = scene().FindIncludingInactive<QuestMaster>();
}

void QuestView::UpdateQuestView() {
    const char* before = nullptr;
    const char* after = nullptr;
    switch (quest->questType) {
    case QuestType::Rounds:
        before = "Play ", after = " games";
        break;
    case QuestType::Collect:
        before = "Collect ", after = " bits";
        break;
    case QuestType::Multiplier:
        before = "Reach a x", after = " multiplier";
        break;
    case QuestType::Best:
        before = "Score ", after = " or better";
        break;
    }
    // A quest type outside the switch leaves both parts null, and the sentence on the card then
    // stays as it was.
    if (before && questText) questText->text = before + std::to_string(quest->targetValue) + after;
    if (rewardText) rewardText->text = std::to_string(quest->rewardValue);
    if (slider) {
        slider->SetMinValue(0);
        slider->SetMaxValue(float(quest->targetValue));
    }
    SetSlider(float(quest->currentValue));
    SetSliderText();
}

void QuestView::SetSliderText() {
    if (!sliderText) return;
    sliderText->text = std::to_string(int64_t(std::trunc(SliderValue()))) + " / " +
                       std::to_string(quest->targetValue);
    FitChip();
}

void QuestView::FitChip() {
    Font* font = sliderText->ActiveFont();
    if (!sliderTextChip || !font) return;
    TextFormat format;
    format.size = sliderText->fontSize; // reference pixels, like the chip
    format.style = sliderText->Style();
    // Half the chip's width, measured from its middle: a caption 100 wide with padding 16 gives
    // 66, so the offsets become -66 and 66.
    const float half = font->Measure(sliderText->text, format).x / 2 + sliderTextChipPadding;
    sliderTextChip->offsetMin.x = -half;
    sliderTextChip->offsetMax.x = half;
}

void QuestView::SetSlider(float value) {
    if (slider) slider->SetValue(value);
}

float QuestView::SliderValue() const {
    return slider ? slider->value : 0.0f;
}

Routine QuestView::SliderProgress(int64_t added, std::function<void(int64_t)> callback,
                                  std::function<bool()> hurry) {
    // Past the target the quest stops at it, and pays once.
    int64_t progress = std::min(quest->currentValue + added, quest->targetValue);
    float start = float(quest->currentValue);
    float end =
        slider ? Clamp(float(progress), slider->minValue, slider->maxValue) : float(progress);
    float duration = questMaster ? questMaster->sliderIncreaseTime : 0.0f;
    float elapsed = 0;
    // With a duration of 0 the loop is skipped, so the division by it is never reached.
    while (elapsed < duration && !(hurry && hurry())) {
        float f = elapsed / duration;
        // Eases in and out: a quarter of the time covers about 0.16 of the way, half the time
        // covers half.
        SetSlider(start + (end - start) * (3 * f * f - 2 * f * f * f));
        SetSliderText();
        co_await NextFrame{};
        elapsed += time().deltaTime;
    }
    // Stored before the callback runs, because ScoreMenu's callback saves the quests and may put a
    // new one on this card.
    quest->currentValue = progress;
    SetSlider(float(progress));
    SetSliderText();
    if (quest->currentValue >= quest->targetValue) {
        Trace::Write({{"questComplete", node().name}});
        if (animator) animator->SetTrigger("Complete");
        if (callback) callback(quest->rewardValue);
    } else if (callback) {
        callback(0);
    }
}
