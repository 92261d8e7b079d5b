/*
 * Drives the store in the main menu by taps and keys and compares what it shows with what the
 * player data holds. Browsing changes the preview, and a purchase or an owned character changes
 * the stored choice. The same control place offers play or buy, depending on whether the character
 * shown is unlocked. Each test starts from its own fixture and brings it to the menu or into a
 * round first.
 */
#include "MenuFixture.hpp"

#include "data/TempDir.hpp"

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/effects/EffectsMaster.hpp"
#include "game/effects/PopupIcon.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/menus/SettingsMenu.hpp"
#include "game/round/Round.hpp"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {
// Adds short names for what the store tests ask most. The two buttons are read by their own active
// flag, not by whether a parent hides them.
struct Store : MenuFixture {
    MainMenu& menu() { return *controllers->mainMenu; }
    bool ShowsPlay() { return Widget("playButton").activeSelf(); }
    bool ShowsBuy() { return Widget("buyButton").activeSelf(); }
};
} // namespace

TEST(MainMenu, BrowsingStopsAtBothEndsWithoutWrappingAround) {
    Store f;
    ASSERT_TRUE(f.ToMainMenu());
    EXPECT_EQ(f.menu().currentCharacter, 0);
    EXPECT_FALSE(f.Widget("storeLeftButton").activeSelf()) << "hidden at the first entry";
    LogCapture log;
    // Calls the menu directly, since the left button is hidden here and could not be tapped.
    f.menu().SwitchSkin(-1);
    EXPECT_TRUE(log.Contains("-1 is outside the bounds"));
    EXPECT_EQ(f.menu().currentCharacter, 0);
    // Five entries, 0 to 4: four taps reach the last one.
    for (int i = 1; i <= 4; ++i) {
        f.Tap("storeRightButton");
        EXPECT_EQ(f.menu().currentCharacter, i);
        EXPECT_EQ(f.menu().characterText->text, f.menu().characters[size_t(i)].characterName);
    }
    EXPECT_FALSE(f.Widget("storeRightButton").activeSelf()) << "hidden at the last entry";
    EXPECT_TRUE(f.Widget("storeLeftButton").activeSelf());
    f.menu().SwitchSkin(1);
    EXPECT_TRUE(log.Contains("5 is outside the bounds"));
    EXPECT_EQ(f.menu().currentCharacter, 4);
    // Four taps that moved and the two direct calls that did not.
    EXPECT_EQ(f.Sounds("StoreButton"), 6) << "every browse clicks, also past an end";
}

TEST(MainMenu, ALockedEntryIsPreviewedWithItsPriceButNeverStored) {
    Store f;
    ASSERT_TRUE(f.ToMainMenu());
    f.Tap("storeRightButton");
    EXPECT_TRUE(f.ShowsBuy());
    EXPECT_FALSE(f.ShowsPlay());
    EXPECT_EQ(f.menu().buyPriceText->text, "250");
    // The stored choice stays on the first character while the player already wears the second
    // one's body.
    EXPECT_EQ(f.controllers->dataMaster->data.currentCharacter, 0);
    EXPECT_EQ(f.controllers->player->currentBodyTransform, f.controllers->player->bodies[1])
        << "previewed";
    f.Press(Key::Return); // the buy button is the primary control now
    EXPECT_EQ(f.round->status().gameState, GameState::MainMenu)
        << "no round starts with a locked look";
    // The key press is heard as a refused purchase, as the player has too few bits for the price
    // of 250.
    EXPECT_EQ(f.Sounds("Error"), 1);
}

TEST(MainMenu, APurchaseNeedsStrictlyMoreBitsThanThePrice) {
    struct Case {
        int64_t bits;
        bool bought;
        int64_t left;
    };
    // Both sides of the limit for a price of 250: exactly 250 is refused and stays whole, 251 buys
    // and leaves 1.
    for (Case c : {Case{250, false, 250}, Case{251, true, 1}}) {
        Store f;
        ASSERT_TRUE(f.ToMainMenu());
        // Set before browsing, so the menu has the amount when the entry is shown and bought.
        f.controllers->dataMaster->data.totalBits = c.bits;
        f.Tap("storeRightButton"); // Noodle
        f.Tap("buyButton");
        EXPECT_EQ(f.controllers->dataMaster->IsCharacterUnlocked(1), c.bought) << c.bits;
        EXPECT_EQ(f.controllers->dataMaster->data.totalBits, c.left);
        // Buying also selects the character. A refusal leaves the first one stored.
        EXPECT_EQ(f.controllers->dataMaster->data.currentCharacter, c.bought ? 1 : 0);
        EXPECT_EQ(f.Sounds("StorePurchase"), c.bought ? 1 : 0);
        EXPECT_EQ(f.Sounds("Error"), c.bought ? 0 : 1);
        EXPECT_EQ(f.Widget("blockerPanel").activeSelf(), c.bought) << "raised while it celebrates";
        // The rest is about the celebration, which a refusal doesn't have.
        if (!c.bought) continue;
        EXPECT_EQ(f.menu().totalBitText->text, "1");
        auto& icons = f.controllers->effectsMaster->starPopupIcons;
        EXPECT_TRUE(std::any_of(icons.begin(), icons.end(), [](PopupIcon* i) {
            return i->node().activeSelf();
        })) << "icons burst from the buy button";
        f.Frames(40); // the "Bought" animation calls back at its end
        EXPECT_FALSE(f.Widget("blockerPanel").activeSelf());
        EXPECT_TRUE(f.ShowsPlay());
        EXPECT_FALSE(f.ShowsBuy());
        f.Press(Key::Space);
        EXPECT_EQ(f.round->status().gameState, GameState::Starting)
            << "the new character plays at once";
    }
}

TEST(MainMenu, AStoredCharacterOutsideTheStoreShowsTheFirst) {
    Store f;
    f.controllers->dataMaster->data.currentCharacter = 7;
    LogCapture log;
    GameControllers& c = *f.controllers;
    // Runs the setup again by hand, because the stored number has to be wrong before the menu
    // reads it. 7 lies past the last entry, 4, so the menu falls back to entry 0 and logs it.
    f.menu().Setup({*f.round, *c.player, *c.dataMaster, *c.uiMaster, *c.audioMaster,
                    *c.effectsMaster, c.settingsMenu});
    EXPECT_EQ(f.menu().currentCharacter, 0);
    EXPECT_TRUE(log.Contains("stored character 7 is not in the store"));
}

TEST(MainMenu, TheMenuIsOnFromEveryResetAndOffOnceARoundIsReady) {
    Store f;
    ASSERT_TRUE(f.ToPlaying());
    EXPECT_FALSE(f.Widget("mainMenuRect").activeSelf());
    f.Turn(1);
    f.Frame();
    // Ends the round by killing the creature, since a replay can only be asked for from a round
    // that has ended.
    f.SetCreature(Creature::CreatureStatus::Dead);
    f.RunUntil([&] { return f.round->status().gameState == GameState::Ended; });
    f.gm->ReplayingCall();
    ASSERT_TRUE(f.RunUntil([&] { return f.Count("\"event\":\"Spawning\"") > 0; }));
    EXPECT_TRUE(f.Widget("mainMenuRect").activeSelf()) << "on at Reset";
    // Active and visible differ here: the menu's node is on, yet the player doesn't see it, so the
    // key below must not reach its button.
    EXPECT_FALSE(f.Shown("mainMenuRect")) << "but not shown on a replay";
    f.Press(Key::Return);
    EXPECT_EQ(f.round->status().gameState, GameState::Replaying)
        << "its play button is out of reach";
}

TEST(MainMenu, ARefusedPurchaseFlashesThePriceRedAndShakesItUnlessMotionIsReduced) {
    for (bool calm : {false, true}) {
        SCOPED_TRACE(calm ? "reduced motion" : "full motion");
        // Declared before the fixture so that it is destroyed after it, and the folder outlives
        // the game that uses it.
        TempDir dir;
        Store f;
        f.options.dataDir = dir.Path();
        // Loads the scene again, now with the data folder set above, so the motion setting of one
        // pass can't carry over to the other.
        f.engine.LoadSceneNow(0);
        ASSERT_TRUE(f.ToMainMenu());
        if (calm) f.controllers->settingsMenu->EnableReducedMotion();
        f.controllers->dataMaster->data.totalBits = 3;
        f.Tap("storeRightButton");
        Text& text = *f.menu().buyPriceText;
        RectTransform* price = text.node().GetComponent<RectTransform>();
        ASSERT_NE(price, nullptr);
        // Taken before the refusal, to compare with once the flash is over.
        const Color own = text.color;
        f.Collect();
        // Drops what was logged up to here, so the count below starts with the refusal.
        f.lines.clear();
        f.Tap("buyButton");
        EXPECT_EQ(f.Sounds("Error"), 1) << "the refusal is heard either way";
        // The peaks over 40 frames, because shake and flash are both over by the end. Red minus
        // green tells red from mere brightness: white gives 0, pure red 1.
        float widest = 0, reddest = 0;
        for (int i = 0; i < 40; ++i) {
            widest = std::max(widest, std::fabs(price->position.x));
            reddest = std::max(reddest, text.color.r - text.color.g);
            f.Frame();
        }
        // One check for both passes: the price must move more than 5 with full motion and must not
        // with reduced motion.
        EXPECT_EQ(widest > 5.0f, !calm) << "shakes only with full motion";
        EXPECT_GT(reddest, 0.5f) << "the price flashes red";
        // Exactly zero, not just near it, so repeated refusals can't make the price drift.
        EXPECT_EQ(price->position.x, 0.0f) << "and is back in place";
        EXPECT_EQ(text.color, own) << "in its own colour";
        EXPECT_EQ(f.menu().currentCharacter, 1);
        EXPECT_FALSE(f.controllers->dataMaster->IsCharacterUnlocked(1));
    }
}
