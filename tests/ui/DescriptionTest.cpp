/*
 * Builds small interface tables from TOML text and checks what comes out: widgets with their looks
 * and key bindings, screens listed as data, and error messages that point at the mistake. Most of
 * it goes through UiFixture, whose Log action appends its argument to f.calls, so a test can see
 * which calls ran and in what order. The last test leaves the fixture out and drives UiActions
 * directly, the part that turns call text such as "Log(a); Log(b)" into something that can be run.
 */
#include "UiFixture.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <gtest/gtest.h>

TEST(UiDescription, BuildsWidgetsWithTheirLooksAndControls) {
    UiFixture f;
    f.Build(R"toml(
[Test]
referenceResolution = [540, 960]
[Test.widgets.play]
anchor = [0.5, 0.25]
size = [200, 80]
image = { shape = "RoundedRect", radius = 40, color = "#20c0a0" }
text = { content = "PLAY", size = 40, bold = true, color = "#101010" }
button = { onClick = "Log(play); Log(again)", keys = ["Return", "Space"] }
[Test.widgets.icon]
parent = "play"
image = { picture = "Play" }
)toml");
    auto* image = f.canvas->Get<Image>("play");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->shape, ImageShape::RoundedRect);
    // Six hex digits give the three colour channels over 255 and leave alpha at 1.
    EXPECT_EQ(image->color, (Color{0x20 / 255.0f, 0xc0 / 255.0f, 0xa0 / 255.0f, 1}));
    // The icon names a picture and no shape; the picture alone must switch the shape to Picture.
    EXPECT_EQ(f.canvas->Get<Image>("icon")->shape, ImageShape::Picture);
    EXPECT_EQ(f.canvas->Get<Text>("play")->text, "PLAY");
    EXPECT_TRUE(f.canvas->Get<Text>("play")->bold);
    // Both axes agree here, 1080 / 540 = 1920 / 960 = 2, so the check does not depend on which one
    // the canvas scales by.
    EXPECT_EQ(f.canvas->scaleFactor(), 2.0f)
        << "540 x 960 reference on the default 1080 x 1920 field";
    // Space is the second key in the list, so this also shows that a button answers to more than
    // its first key. The two calls in onClick must run once each, from left to right.
    f.SetKey(Key::Space, true);
    f.SetKey(Key::Space, false);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"play", "again"}));
}

TEST(UiDescription, ScreensAreListedForTheDevelopersChecks) {
    UiFixture f;
    // The score starts active and the badge inactive, the reverse of what the screen's show and
    // hide ask for. Building must record those lists without acting on the calls, which the empty
    // f.calls at the end confirms.
    f.Build("[Test.widgets.score]\ntext = { content = \"0\" }\n"
            "[Test.widgets.badge]\nactive = false\n"
            "[Test.screens.playing]\nstage = \"Playing\"\ncalls = \"Log(a); Log(b)\"\n"
            "show = [\"badge\"]\nhide = [\"score\"]\ninView = [\"badge\"]\n"
            "texts = [{ widget = \"score\", text = \"9999999\" }]\n");
    ASSERT_EQ(f.canvas->screens.size(), 1u);
    const ScreenPose& p = f.canvas->screens[0];
    EXPECT_EQ(p.name, "playing");
    EXPECT_EQ(p.stage, "Playing");
    EXPECT_EQ(p.calls, "Log(a); Log(b)");
    EXPECT_EQ(p.show, std::vector<std::string>{"badge"});
    EXPECT_EQ(p.hide, std::vector<std::string>{"score"});
    EXPECT_EQ(p.inView, std::vector<std::string>{"badge"});
    ASSERT_EQ(p.texts.size(), 1u);
    EXPECT_EQ(p.texts[0].widget, "score");
    EXPECT_EQ(p.texts[0].text, "9999999");
    EXPECT_TRUE(f.calls.empty()) << "listed, not called";
}

TEST(UiDescription, AMistakeNamesTheFileLineAndKey) {
    // The expected text is searched for inside the error, so an entry without the "ui.toml:N:"
    // prefix leaves the line number unchecked.
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"[Test.widgets.a]\nparent = \"b\"\n[Test.widgets.b]\n",
         "ui.toml:2: Test.widgets.a.parent: must name a widget above"},
        {"[Test.widgets.a]\nimage = { picture = \"Nope\" }\n",
         "ui.toml:2: Test.widgets.a.image.picture: must name a picture"},
        {"[Test.widgets.a]\nbutton = { keys = [\"Hyper\"] }\n",
         "Test.widgets.a.button.keys: must be key names"},
        {"[Test.widgets.a]\nbutton = { onClick = \"Nobody.Call\" }\n",
         "Test.widgets.a.button.onClick: no action named \"Nobody.Call\""},
        {"[Test.widgets.a]\nbutton = { onClick = \"Log(1 2)\" }\n", "Log takes a name"},
        {"[Test.widgets.a]\nanimator = \"Missing\"\n",
         "Test.widgets.a.animator: must name one of the animations"},
        {"[Test.animations.A.states.S]\npose = [{ target = \"ghost\", opacity = 1 }]\n",
         "Test.animations.A.states.S.pose[0].target: must name a widget"},
        {"[Test.animations.A.states.S]\n[[Test.animations.A.transitions]]\ntrigger = \"Go\"\nto = "
         "\"T\"\n",
         "ui.toml:4: Test.animations.A.transitions[0].to: must name a state"},
        {"[Test.animations.A.states.S]\n[[Test.animations.A.transitions]]\nto = \"S\"\n",
         "Test.animations.A.transitions[0]: a transition needs a trigger"},
        {"[Test.animations.A.states.S]\nclip = [{ times = [0, 1], values = [1] }]\n",
         "values: must have one value for each time"},
        {"[Test.widgets.a]\nopacity = 2\n", "Test.widgets.a.opacity: must be between 0 and 1"},
        // The theme recolours a widget with a role every frame.
        {"[Test.widgets.a]\nrole = \"MainButton\"\nimage = { color = \"#ffffff\" }\n",
         "ui.toml:3: Test.widgets.a.image.color: is the theme's on a widget with a role"},
        {"[Test.widgets.a]\nrole = \"MainButton\"\ntext = { content = \"A\", color = \"#ffffff\" }\n",
         "Test.widgets.a.text.color: is the theme's on a widget with a role"},
        {"[Test.screens.s]\nstage = \"Up\"\nshow = [\"ghost\"]\n",
         "ui.toml:3: Test.screens.s.show: must name widgets of this table"},
        {"[Test.screens.s]\nstage = \"Up\"\ncalls = \"Nobody.Call\"\n",
         "Test.screens.s.calls: no action named \"Nobody.Call\""},
        {"[Test.screens.s]\nshow = []\n", "ui.toml:1: Test.screens.s: a screen needs a stage"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps what a failed build leaves behind out of the next one.
        UiFixture f;
        auto built = f.TryBuild(c.text);
        // Stops here if the build succeeded, since there would be no error to read below.
        ASSERT_FALSE(built) << c.text;
        EXPECT_NE(built.error().find(c.expected), std::string::npos) << built.error();
    }
}

TEST(UiActions, CallsTakeTheArgumentTheirActionExpects) {
    UiActions actions;
    int sum = 0;
    bool flag = false;
    std::string state;
    // The handlers write to the locals above by reference, so those must outlive the resolved
    // calls.
    actions.Add("Add", UiArgKind::Int, [&](const UiArg& a) { sum += a.Int(); });
    actions.Add("Flag", UiArgKind::Bool, [&](const UiArg& a) { flag = a.flag; });
    // The list at the end holds the names this action accepts, which is why Go(Elsewhere) is
    // refused below.
    actions.Add("Go", UiArgKind::Name, [&](const UiArg& a) { state = a.text; }, {"Menu", "Play"});
    // Resolve checks the whole text and hands back one callable that runs the calls in it. Spaces
    // around the semicolons are allowed, and -1 + 5 leaves the sum at 4.
    auto calls = actions.Resolve("Add(-1); Add(5) ;Flag(true); Go(Play)");
    ASSERT_TRUE(calls) << calls.error();
    (*calls)();
    EXPECT_EQ(sum, 4);
    EXPECT_TRUE(flag);
    EXPECT_EQ(state, "Play");
    for (const char* bad : {"Add", "Add(x)", "Flag(1)", "Go(Elsewhere)", "Add(1", "", "Nothing"})
        EXPECT_FALSE(actions.Resolve(bad)) << bad;
}
