/*
 * Feeds faulty scene text through LoadSample and compares the complete error string. The table
 * pairs each snippet with the one message expected, covering misplaced keys, wrong types, broken
 * rules, nested tables and array rows. Since loading ends at the first failure, a row with two
 * faults also fixes which one is reported. The messages share one shape: file, line, dotted key
 * path and complaint, followed by the value in brackets when a value was rejected.
 */
#include "Sample.hpp"

#include <gtest/gtest.h>

namespace {
struct BadInput {
    const char* text;
    // The whole text is compared, so rewording a message in the loader means changing its row here
    // as well.
    const char* message;
};

const BadInput kBadInputs[] = {
    {"[Sample]\nfil = 3", "scene/game.toml:2: Sample.fil: unknown key (did you mean fill?)"},
    {"[Sampel]\nfill = 3", "scene/game.toml:1: Sampel: unknown table (did you mean Sample?)"},
    {"top = 1\n[Sample]", "scene/game.toml:1: top: unknown key"},
    {"[Sample]\n[Lights]\nx = 1", "scene/game.toml:2: Lights: unknown table"},
    {"Sample = 3", "scene/game.toml:1: Sample: must be a table (got 3)"},
    {"[Sample]\nfill = \"a\"", "scene/game.toml:2: Sample.fill: must be an integer (got \"a\")"},
    {"[Sample]\nfill = 3.0", "scene/game.toml:2: Sample.fill: must be an integer (got 3.0)"},
    {"[Sample]\nfill = 3000000000",
     "scene/game.toml:2: Sample.fill: must be a 32-bit integer (got 3000000000)"},
    {"[Sample]\nfill = 140", "scene/game.toml:2: Sample.fill: must be between 0 and 100 (got 140)"},
    {"[Sample]\nuseRandomSeed = 1",
     "scene/game.toml:2: Sample.useRandomSeed: must be true or false (got 1)"},
    {"[Sample]\nspeed = 0", "scene/game.toml:2: Sample.speed: must be above 0 (got 0)"},
    {"[Sample]\nspeed = nan", "scene/game.toml:2: Sample.speed: must be a finite number (got nan)"},
    {"[Sample]\nspeed = 1e300",
     "scene/game.toml:2: Sample.speed: must fit in a 32-bit float (got 1e+300)"},
    {"[Sample]\nexact = 1.5", "scene/game.toml:2: Sample.exact: must be at most 1 (got 1.5)"},
    {"[Sample]\nseed = \"\"", "scene/game.toml:2: Sample.seed: must not be empty (got \"\")"},
    {"[Sample]\nmode = \"Tap\"",
     "scene/game.toml:2: Sample.mode: must be one of \"Swipe\", \"Buttons\" (got \"Tap\")"},
    {"[Sample]\ntint = \"#12345\"",
     "scene/game.toml:2: Sample.tint: must be a colour \"#rrggbb\" or \"#rrggbbaa\" (got "
     "\"#12345\")"},
    {"[Sample]\nspawnPos = [1, 2, 3]",
     "scene/game.toml:2: Sample.spawnPos: must be a pair [x, y] (got [1, 2, 3])"},
    {"[Sample]\nsafeZone = [0.8, 0.2]",
     "scene/game.toml:2: Sample.safeZone: minimum must not be above maximum (got [0.8, 0.2])"},
    {"[Sample]\nsafeZone = [0.2, 1.5]",
     "scene/game.toml:2: Sample.safeZone: both values must be between 0 and 1 (got [0.2, 1.5])"},
    {"[Sample]\nspawnRange = [1]",
     "scene/game.toml:2: Sample.spawnRange: must be a range [min, max] (got [1])"},
    {"[Sample]\nspawnRange = [1, 2.5]",
     "scene/game.toml:2: Sample.spawnRange[1]: must be an integer (got 2.5)"},
    {"[Sample]\nspawnRange = [-1, 2]",
     "scene/game.toml:2: Sample.spawnRange: both values must be at least 0 (got [-1, 2])"},
    {"[Sample]\nweights = [1,\n  -2]",
     "scene/game.toml:3: Sample.weights[1]: must be at least 0 (got -2)"},
    {"[Sample]\nnames = \"a\"", "scene/game.toml:2: Sample.names: must be an array (got \"a\")"},
    {"[Sample]\nrows = []", "scene/game.toml:2: Sample.rows: must not be empty (got [])"},
    {"[Sample]\nrows = [1]", "scene/game.toml:2: Sample.rows[0]: must be a table (got 1)"},
    {"[[Sample.rows]]\nname = \"Cat\"\n[[Sample.rows]]\nname = \"\"",
     "scene/game.toml:4: Sample.rows[1].name: must not be empty (got \"\")"},
    {"[[Sample.rows]]\nname = \"Cat\"\ncost = 3",
     "scene/game.toml:3: Sample.rows[0].cost: unknown key"},
    {"[Sample.recipe]\nwave = \"Sin\"",
     "scene/game.toml:2: Sample.recipe.wave: must be one of \"Sine\", \"Square\", \"Saw\" (got "
     "\"Sin\")"},
    {"[Sample.recipe]\nvolume = 2",
     "scene/game.toml:2: Sample.recipe.volume: must be between 0 and 1 (got 2)"},
    {"[Sample]\nrecipe = 2", "scene/game.toml:2: Sample.recipe: must be a table (got 2)"},
    {"[Sample]\neven = 3", "scene/game.toml:2: Sample.even: must be even (got 3)"},
    // Describe reads fill before speed; the file's order decides which is reported.
    {"[Sample]\nspeed = -1\nfill = 140",
     "scene/game.toml:2: Sample.speed: must be above 0 (got -1)"},
};

TEST(SceneDataErrors, EachBadInputGivesItsMessage) {
    for (const BadInput& bad : kBadInputs) {
        // A new object for each row, since a load that fails part way may already have written
        // some members.
        Sample sample;
        // A mismatch does not stop the loop, so one run lists every wrong message together with
        // its input.
        EXPECT_EQ(LoadSample(bad.text, sample), bad.message) << bad.text;
    }
}
} // namespace
