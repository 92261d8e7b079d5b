/*
 * Checks the shipped interface description as it is, then with one spot spoiled at a time. The
 * text is read from disk once per case, altered in memory and validated from there, so the file
 * itself is never touched. Each spoiled text must be refused with a message that says what is
 * wrong and where.
 */
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/GameInterface.hpp"

#include <gtest/gtest.h>

#include <regex>

#include <fstream>
#include <sstream>

namespace {
std::string ShippedText() {
    std::ifstream in(DefaultInterfaceFile());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
// Joins two stages in one result: text that can't be parsed gives the parser's error, the rest
// goes to the interface rules. The name passed here is what messages start with.
Result<void> Validate(const std::string& text) {
    auto data = SceneData::LoadText(text, "ui.toml");
    if (!data) return MakeError(data.error());
    return ValidateInterfaceFile(*data);
}
// Changes the first match only. The assertion stops a case whose text is no longer in the shipped
// file, but it leaves just this helper, not the test that called it.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}
} // namespace

TEST(InterfaceFile, TheShippedDescriptionIsValid) {
    auto checked = Validate(ShippedText());
    EXPECT_TRUE(checked) << checked.error();
}

TEST(InterfaceFile, AMissingWidgetOrAStrayKeyStopsTheGameWithOneMessage) {
    struct Case {
        std::string from, to, expected;
    };
    const Case cases[] = {
        {"[Game.widgets.buyPriceText]", "[Game.widgets.priceText]",
         "the main menu needs a widget \"buyPriceText\""},
        {"{ widget = \"totalBitText\", text = \"99999\" }",
         "{ widget = \"bitText\", text = \"9\" }",
         "Game.screens.mainMenu.texts[0].widget: must name a widget of this table"},
        {"[Game.widgets.huePanel]\n", "[Game.widgets.huePanel]\nopacty = 1\n",
         "Game.widgets.huePanel.opacty: unknown key (did you mean opacity?)"},
        {"[Game.widgets.playingMenuCenterRect]\n",
         "[Game.widgets.playingMenuCenterRect]\nrole = \"Shiny\"\n",
         "widget playingMenuCenterRect: role \"Shiny\" is not one of the theme's roles"},
        {"[Game.widgets.blockerPanel]\n", "[Game.widgets.blockerPanel]\nrole = \"Banner\"\n",
         "Game.widgets.blockerPanel.image.color: is the theme's on a widget with a role"},
        {"[SettingsToggleButton.soundButton]\nonSprite = \"SoundOn\"",
         "[SettingsToggleButton.soundButton]\nonSprite = \"Loud\"",
         "SettingsToggleButton.soundButton.onSprite: must name a picture"},
    };
    for (const Case& c : cases) {
        // A fresh copy each time, so the faults don't pile up and each message belongs to its own
        // change.
        std::string text = ShippedText();
        Replace(text, c.from, c.to);
        auto checked = Validate(text);
        ASSERT_FALSE(checked) << c.to;
        EXPECT_NE(checked.error().find(c.expected), std::string::npos) << checked.error();
        // Every message names the file and a line, a missing widget its screen's table.
        EXPECT_TRUE(std::regex_search(checked.error(), std::regex("^ui\\.toml:[0-9]+: ")))
            << checked.error();
    }
}
