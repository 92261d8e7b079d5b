// The quest bar's caption reads over the filled and the empty part of the bar alike: a chip
// in the empty bar's shade sits behind it, as wide as the caption, in every hue the theme
// drifts through.

#include "theme/Contrast.hpp"
#include "MenuFixture.hpp"

#include "engine/render/Font.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/menus/QuestMaster.hpp"
#include "game/menus/QuestView.hpp"
#include "game/theme/ColorMaster.hpp"
#include "game/theme/ShadeControl.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(QuestCaption, AChipInTheEmptyShadeSitsBehindTheCaptionAtEveryFillAndHue) {
    ShippedTheme f;
    ASSERT_TRUE(f.data) << f.data.error();
    ColorMaster& theme = *f.controllers->colorMaster;
    double worstChip = 99, worstFill = 99;
    for (const char* card : {"easy", "hard"}) {
        const std::string name = card;
        QuestView* view = name == "easy" ? f.controllers->questMaster->easyQuestView
                                         : f.controllers->questMaster->hardQuestView;
        ASSERT_NE(view->sliderTextChip, nullptr) << card;
        Node& chipNode = view->sliderTextChip->node();
        const auto& siblings = chipNode.parent()->children();
        auto at = [&](const std::string& n) {
            return std::find_if(siblings.begin(), siblings.end(),
                                [&](Node* c) { return c->name == n; }) -
                   siblings.begin();
        };
        EXPECT_LT(at(name + "SliderFill"), at(name + "SliderTextChip")) << "drawn over the fill";
        EXPECT_LT(at(name + "SliderTextChip"), at(name + "SliderText")) << "and under the text";

        for (int64_t target : {3, 40, 10000}) {
            view->quest->targetValue = target;
            view->quest->currentValue = target - 1; // "39 / 40": the fill runs under it all
            view->UpdateQuestView();
            f.canvas().Layout();
            const Text& caption = *view->sliderText;
            TextFormat format;
            format.size = caption.fontSize;
            format.style = caption.Style();
            Bounds2 chip = view->sliderTextChip->ScreenBounds();
            Bounds2 bar = view->slider->node().GetComponent<RectTransform>()->ScreenBounds();
            const float scale = chip.Size().y / 26.0f; // field pixels per reference pixel
            const float textWidth = caption.ActiveFont()->Measure(caption.text, format).x * scale;
            EXPECT_GE(chip.Size().x, textWidth + 2 * scale) << caption.text;
            EXPECT_LE(chip.Size().x, bar.Size().x) << caption.text << ": inside the bar";
            EXPECT_NEAR(chip.Center().x, bar.Center().x, 1.0f);
        }
        // The theme colours each part of the card (as the card wakes with the score screen);
        // the panel's hue tints all of it.
        for (Node* part : {&view->sliderText->node(), &chipNode,
                           &f.canvas().Get<Image>(name + "SliderFill")->node()})
            part->GetComponent<ShadeControl>()->Setup();
        const Color text = view->sliderText->color;
        const Color chip = chipNode.GetComponent<Image>()->color;
        const Color fill = f.canvas().Get<Image>(name + "SliderFill")->color;
        for (int hue = 0; hue < 360; hue += 3) {
            Color panel =
                HsvToRgb(float(hue) / 360, theme.panelSaturation / 100, theme.panelVisibility / 100)
                    .WithAlpha(theme.panelAlpha / 100);
            worstChip = std::min(worstChip, Contrast(Over(text, panel), Over(chip, panel)));
            worstFill = std::min(worstFill, Contrast(Over(text, panel), Over(fill, panel)));
        }
    }
    EXPECT_GE(worstChip, 4.5) << "the caption on its chip (on the bare fill: " << worstFill << ")";
}
