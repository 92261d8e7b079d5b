/*
 * Loads well-formed and faulty TOML and checks what reaches the bound variables and what is
 * reported about the rest. Most tests follow the same path: parse the text, apply a table through
 * a describing function, then ask for unread keys or for overrides. Some use Sample, others bind
 * local variables with a lambda to test a single feature. Apply has to come before the other two
 * questions, as it establishes which keys are known and which values changed.
 */
#include "Sample.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>

namespace {

TEST(SceneData, FileValuesOverrideAndTheRestKeepDefaults) {
    Sample s;
    ASSERT_EQ(LoadSample(R"(
[Sample]
fill = 60
speed = 3            # an integer where a float is wanted is fine
tint = "#ff000080"
safeZone = [0, 1]
weights = []
names = ["x", "y"]

[Sample.recipe]
wave = "Saw"

[[Sample.rows]]
name = "Cat"
price = 250

[[Sample.rows]]
name = "Ghost"
)",
                         s),
              "");
    EXPECT_EQ(s.fill, 60);
    EXPECT_EQ(s.speed, 3.0f);
    // The eight digits are red, green, blue and alpha, packed with red in the highest byte.
    EXPECT_EQ(s.tint.ToRgba8(), 0xff000080u);
    EXPECT_EQ(s.safeZone, (FloatRange{0, 1}));
    // An empty array is a value of its own: it replaces the default {1, 2} instead of counting as
    // absent.
    EXPECT_TRUE(s.weights.empty());
    EXPECT_EQ(s.names, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(s.wave, Wave::Saw);
    // The file's rows replace the default rows; a row's missing key keeps the row default.
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_EQ(s.rows[0].name, "Cat");
    EXPECT_EQ(s.rows[0].price, 250);
    EXPECT_EQ(s.rows[1].name, "Ghost");
    EXPECT_EQ(s.rows[1].price, 0);

    // Comparing with a fresh Sample keeps the test valid when a default changes.
    Sample defaults;
    EXPECT_EQ(s.useRandomSeed, defaults.useRandomSeed);
    EXPECT_EQ(s.big, defaults.big);
    EXPECT_EQ(s.exact, defaults.exact);
    EXPECT_EQ(s.seed, defaults.seed);
    EXPECT_EQ(s.spawnPos, defaults.spawnPos);
    EXPECT_EQ(s.spawnRange, defaults.spawnRange);
    EXPECT_EQ(s.volume, defaults.volume);
}

TEST(SceneData, AbsentTableKeepsDefaultsAndStillRunsDescribe) {
    Result<SceneData> data = SceneData::LoadText("", "scene/game.toml");
    ASSERT_TRUE(data);
    int calls = 0;
    int32_t value = 9;
    ASSERT_TRUE(data->Apply("Nothing", [&](Schema& s) {
        ++calls;
        EXPECT_FALSE(s.Has("value"));
        s.Field("value", value).Between(0, 1); // rules judge the file, not the defaults
    }));
    EXPECT_EQ(calls, 1);
    // 9 breaks the 0 to 1 rule but survives, because without a key there is nothing to judge.
    EXPECT_EQ(value, 9);
    EXPECT_TRUE(data->CheckAllUsed());
}

TEST(SceneData, EachVisitsNamedTablesInFileOrder) {
    Result<SceneData> data = SceneData::LoadText(R"(
[Animator.states.Ended]
duration = 2
[Animator.states.MainMenu]
duration = 0.5
[Animator.states.Ending]
duration = 1
speed = 4
)",
                                                 "scene/ui.toml");
    ASSERT_TRUE(data);
    std::vector<std::pair<std::string, float>> states;
    Result<void> r = data->Apply("Animator", [&](Schema& s) {
        s.Each("states", [&](std::string_view name, Schema& state) {
            // The element is added first so that Field has somewhere to write. The reference holds
            // only until the next emplace_back, which may move the elements, so the value has to
            // be stored during the call.
            states.emplace_back(std::string(name), 0.0f);
            state.Field("duration", states.back().second).Positive();
        });
    });
    ASSERT_TRUE(r) << r.error();
    using State = std::pair<std::string, float>;
    // Alphabetical order would put Ending before MainMenu, so this tells file order from sorted
    // order.
    EXPECT_EQ(states, (std::vector<State>{{"Ended", 2}, {"MainMenu", 0.5f}, {"Ending", 1}}));
    EXPECT_EQ(data->CheckAllUsed().error(),
              "scene/ui.toml:8: Animator.states.Ending.speed: unknown key");
}

TEST(SceneData, ParseErrorNamesLineAndColumn) {
    Sample s;
    std::string message = LoadSample("[Sample]\nfill = 3\nspeed = = 2\n", s);
    // rfind with position 0 is a prefix test: the place is fixed, the parser's own wording is not.
    EXPECT_EQ(message.rfind("scene/game.toml:3:9: ", 0), 0u) << message;
    // Twenty nines exceed the largest 64-bit integer, about 9.2e18, so the error comes with the
    // line of the number.
    message = LoadSample("[Sample]\nbig = 99999999999999999999\n", s);
    EXPECT_EQ(message.rfind("scene/game.toml:2:", 0), 0u) << message;
}

TEST(SceneData, LoadFileReadsAFileAndNamesAMissingOne) {
    std::string path = testing::TempDir() + "scenedata_test.toml";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << "[Sample]\nfill = 10\n\nfill2 = 1\n";
    Result<SceneData> data = SceneData::LoadFile(path);
    ASSERT_TRUE(data) << data.error();
    Sample s;
    ASSERT_TRUE(Apply(*data, "Sample", s));
    EXPECT_EQ(s.fill, 10);
    EXPECT_EQ(data->CheckAllUsed().error(),
              path + ":4: Sample.fill2: unknown key (did you mean fill?)");

    Result<SceneData> missing = SceneData::LoadFile("scene/missing.toml");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              std::string("scene/missing.toml: cannot open (") + std::strerror(ENOENT) + ")");
}

TEST(SceneData, OverridesNameTheKeysTheFileChanges) {
    Result<SceneData> data = SceneData::LoadText(R"(
[Sample]
fill = 45              # the default: not an override
speed = 3
names = ["a"]
safeZone = [0.1, 0.9]
tint = "#00ff00"

[Sample.recipe]
wave = "Saw"
volume = 1

[[Sample.rows]]
name = "Cube"
)",
                                                 "scene/game.toml");
    ASSERT_TRUE(data);
    Sample s;
    // The file is compared with what s held before, so s must start with its defaults. The
    // repeated fill, names, safeZone and volume are therefore left out. The list follows the order
    // in Describe: rows come before recipe.wave, although the file has them the other way round.
    ASSERT_TRUE(Apply(*data, "Sample", s));
    // Rows replace a default list and are listed as the list, never row by row.
    EXPECT_EQ(data->Overrides(), (std::vector<std::string>{"Sample.speed", "Sample.tint",
                                                           "Sample.rows", "Sample.recipe.wave"}));

    // Applied again to the same object, the table's keys are replaced: only the rows stay,
    // as rows that have no == cannot be told equal to a non-empty default.
    ASSERT_TRUE(Apply(*data, "Sample", s));
    EXPECT_EQ(data->Overrides(), (std::vector<std::string>{"Sample.rows"}));

    // Rows of a list that starts empty and named tables are data the file supplies.
    Result<SceneData> store = SceneData::LoadText(
        "[Store]\nrows = [{ name = \"Cat\", price = 9 }]\n[Store.states.Idle]\nduration = 2\n",
        "scene/game.toml");
    ASSERT_TRUE(store);
    // Starting empty is what matters here: the Cube row above was listed because it replaced a
    // default row.
    std::vector<StoreRow> rows;
    std::vector<float> durations;
    ASSERT_TRUE(store->Apply("Store", [&](Schema& t) {
        t.Field("rows", rows);
        t.Each("states", [&](std::string_view, Schema& state) {
            state.Field("duration", durations.emplace_back(0));
        });
    }));
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(durations, (std::vector<float>{2}));
    EXPECT_TRUE(store->Overrides().empty());
}

} // namespace
