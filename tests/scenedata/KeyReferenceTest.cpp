// A tunable declared in one line becomes a field with its default, a checked key of the
// scene file and a line of the key reference.
#include "Sample.hpp"
#include "engine/scenedata/Tunable.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string_view>
#include <utility>

namespace {

// The remainder is 0 for zero and for negative even numbers too; -3 % 2 gives -1, so a negative
// odd value also fails the check.
bool IsEven(int32_t v) {
    return v % 2 == 0;
}

// One list feeds both the fields and Describe, so a field and its key cannot drift apart. A braced
// default with a comma in it stands in parentheses, or the preprocessor would split it into two
// arguments; an empty rules argument adds no check of its own.
struct Declared {
    enum class Mode { Buttons, Swipe };
    // Defined as a friend inside the struct, this is found only through its Mode argument, whose
    // value is not used. The order here is the order in which the refusal of "Tilt" below lists
    // the allowed names.
    friend constexpr std::array<std::pair<std::string_view, Mode>, 2> EnumNames(Mode) {
        return {{{"Buttons", Mode::Buttons}, {"Swipe", Mode::Swipe}}};
    }
    // clang-format off
#define DECLARED_TUNABLES(X) \
    X(Mode, mode, Mode::Buttons, , "how it steers") \
    X(float, speed, 2.5f, .Positive().Max(10.0f), "units per second") \
    X(FloatRange, zone, (FloatRange{0.2f, 0.8f}), .Within(0, 1), "fractions of the width") \
    X(std::vector<std::string>, names, (std::vector<std::string>{"Bit", "Enemy"}), .NonEmpty(), "") \
    X(int32_t, steps, 4, .Check(IsEven, "must be even"), "smoothing passes") \
    X(Vec3, start, Vec3(0.1f, 0.5f, 1), , "a scale, x, y and z")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(DECLARED_TUNABLES)
    void Describe(Schema& s) {
        BITCAVE_READ_TUNABLES(DECLARED_TUNABLES, s);
    }
};

// Goes through the same Apply as a load, but with a listing in place of a file's data, so the
// entries come from the object's own Describe. A path listed twice would keep its last entry only.
// The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value.
std::map<std::string, KeyEntry> ListOf(auto& object, const char* table) {
    SceneData listing = SceneData::Listing();
    EXPECT_TRUE(Apply(listing, table, object));
    std::map<std::string, KeyEntry> byPath;
    for (const KeyEntry& e : listing.Listed())
        byPath[e.path] = e;
    return byPath;
}

TEST(Tunables, OneLineGivesTheFieldItsDefaultItsCheckAndItsMeaning) {
    Declared d;
    EXPECT_EQ(d.speed, 2.5f);
    EXPECT_EQ(d.zone, (FloatRange{0.2f, 0.8f}));
    EXPECT_EQ(d.names, (std::vector<std::string>{"Bit", "Enemy"}));

    // Gives three of the six keys, so that the others show their defaults surviving a load.
    auto data =
        SceneData::LoadText("[Declared]\nspeed = 4\nsteps = 6\nmode = \"Swipe\"\n", "t.toml");
    ASSERT_TRUE(data);
    ASSERT_TRUE(Apply(*data, "Declared", d));
    EXPECT_EQ(d.mode, Declared::Mode::Swipe);
    EXPECT_EQ(d.start, Vec3(0.1f, 0.5f, 1));
    EXPECT_EQ(d.speed, 4.0f);
    EXPECT_EQ(d.steps, 6);
    EXPECT_EQ(d.zone, (FloatRange{0.2f, 0.8f})); // not in the file: the default

    struct Bad {
        const char* text;
        const char* error;
    };
    for (Bad b :
         {Bad{"speed = 11", "t.toml:2: Declared.speed: must be at most 10 (got 11)"},
          Bad{"steps = 3", "t.toml:2: Declared.steps: must be even (got 3)"},
          Bad{"names = []", "t.toml:2: Declared.names: must not be empty (got [])"},
          Bad{"start = [1, 2]",
              "t.toml:2: Declared.start: must hold three numbers (x, y, z) (got [1, 2])"},
          Bad{"start = [1, \"a\", 3]", "t.toml:2: Declared.start[1]: must be a number (got \"a\")"},
          Bad{"mode = \"Tilt\"", "t.toml:2: Declared.mode: must be one of \"Buttons\", "
                                 "\"Swipe\" (got \"Tilt\")"}}) {
        auto bad = SceneData::LoadText(std::string("[Declared]\n") + b.text + "\n", "t.toml");
        ASSERT_TRUE(bad);
        // A new object for each case, so no value carries over from the one before.
        Declared fresh;
        auto applied = Apply(*bad, "Declared", fresh);
        ASSERT_FALSE(applied) << b.text;
        EXPECT_EQ(applied.error(), b.error);
    }

    auto listed = ListOf(d, "Declared");
    ASSERT_EQ(listed.count("Declared.steps"), 1u);
    EXPECT_EQ(listed["Declared.steps"].about, "smoothing passes");
    EXPECT_EQ(listed["Declared.steps"].rules, "must be even");
    EXPECT_EQ(listed["Declared.speed"].value, "4"); // what the field holds when listed
    EXPECT_EQ(listed["Declared.mode"].value, "\"Swipe\"");
    // The nearest float to 0.1 is about 0.1000000015; the listing has to print the short form that
    // a person would write.
    EXPECT_EQ(listed["Declared.start"].value, "[0.1, 0.5, 1]");
}

TEST(KeyReference, ListingNamesEveryKeyWithItsTypeDefaultAndRulesAndReadsNothing) {
    Sample s;
    auto listed = ListOf(s, "Sample");
    struct Row {
        const char* path;
        const char* type;
        const char* value;
        const char* rules;
    };
    // An empty pair of brackets stands for any entry of an array of tables, so the keys of a row
    // are listed once, without an index.
    const Row rows[] = {
        {"Sample.useRandomSeed", "true or false", "true", ""},
        {"Sample.fill", "integer", "45", "must be between 0 and 100"},
        {"Sample.speed", "number", "2.5", "must be above 0"},
        {"Sample.seed", "string", "\"cave\"", "must not be empty"},
        {"Sample.mode", "string", "\"Swipe\"", "must be one of \"Swipe\", \"Buttons\""},
        {"Sample.tint", "colour", "\"#ffffff\"", ""},
        {"Sample.spawnPos", "pair [x, y]", "[0, -3]", ""},
        {"Sample.safeZone", "range [min, max]", "[0.1, 0.9]", "must be between 0 and 1"},
        {"Sample.spawnRange", "integer range [min, max]", "[2, 5]", "must be at least 0"},
        {"Sample.weights", "array of numbers", "[1, 2]", "must be at least 0"},
        {"Sample.names", "array of strings", "[\"a\"]", ""},
        {"Sample.rows", "array of tables, 1 by default", "", "must not be empty"},
        {"Sample.rows[].name", "string", "\"\"", "must not be empty"},
        {"Sample.recipe.volume", "number", "1", "must be between 0 and 1"},
        {"Sample.recipe.wave", "name", "\"Sine\"", "must be one of \"Sine\", \"Square\", \"Saw\""},
        {"Sample.even", "integer", "2", "must be even"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        // Checked before the lookups below, since operator[] on a map would quietly add an empty
        // entry for a missing path.
        ASSERT_EQ(listed.count(r.path), 1u);
        EXPECT_EQ(listed[r.path].type, r.type);
        EXPECT_EQ(listed[r.path].value, r.value);
        EXPECT_EQ(listed[r.path].rules, r.rules);
    }
    EXPECT_EQ(s.rows.size(), 1u); // listing leaves the object as it was
    EXPECT_EQ(s.fill, 45);
}

TEST(KeyReference, ADefaultThatBreaksItsOwnRuleIsNamed) {
    Sample s;
    // Both values break their rules, 3 being odd and 200 above 100. A load would stop with an
    // error, but a listing still succeeds and notes the broken rule in the entry.
    s.even = 3;
    s.fill = 200;
    auto listed = ListOf(s, "Sample");
    EXPECT_EQ(listed["Sample.even"].broken, "must be even");
    EXPECT_EQ(listed["Sample.fill"].broken, "must be between 0 and 100");
    EXPECT_EQ(listed["Sample.speed"].broken, "");
}

TEST(KeyReference, PrintsEachTableOnceWithAKeyPerLine) {
    // A.last comes after the keys of A.rows and A.sub on purpose. It must still print under [A],
    // because in TOML a key written below the [A.sub] header would belong to that table.
    const std::vector<KeyEntry> entries = {
        {"A.speed", "number", "2", "must be above 0", "units per second", ""},
        {"A.rows", "array of tables", "", "", "", ""},
        {"A.rows[].name", "string", "\"\"", "", "", ""},
        {"A.sub.on", "true or false", "true", "", "", ""},
        {"A.last", "integer", "3", "", "", ""},
    };
    EXPECT_EQ(FormatKeyReference(entries),
              "[A]\n"
              "speed = 2  # units per second (number; must be above 0)\n"
              "# rows: array of tables\n"
              "last = 3  # integer\n"
              "\n"
              "[[A.rows]]\n"
              "name = \"\"  # string\n"
              "\n"
              "[A.sub]\n"
              "on = true  # true or false\n");
}

TEST(SceneData, HasNamesOnlyWhatTheFileGives) {
    auto data = SceneData::LoadText("[A]\nx = 1\n[A.sub]\ny = 2\n", "t.toml");
    ASSERT_TRUE(data);
    for (const char* path : {"A", "A.x", "A.sub", "A.sub.y"})
        EXPECT_TRUE(data->Has(path)) << path;
    // A.x.y asks for a key below a number, and A.sub.x for one that only the parent table has:
    // neither may be found.
    for (const char* path : {"B", "A.z", "A.x.y", "A.sub.x"})
        EXPECT_FALSE(data->Has(path)) << path;
}

} // namespace
