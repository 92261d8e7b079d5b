/*
 * Gives the loader tests a struct whose Describe binds members to keys and attaches their rules.
 * LoadSample parses the text, applies it to the Sample table and then checks for keys that were
 * not read. The first failing stage ends the load, so unread keys are looked for only after Apply
 * has succeeded.
 */
#pragma once
// A tuning class with one field of every kind the scene data reads, for the loader tests.

#include "engine/scenedata/SceneData.hpp"
#include "engine/scenedata/Schema.hpp"

enum class Wave { Sine, Square, Saw };

struct StoreRow {
    std::string name;
    int32_t price = 0; // Bits
    void Describe(Schema& s) {
        s.Field("name", name).NonEmpty();
        s.Field("price", price).Min(0);
    }
};

// The initial values are the defaults, which remain wherever the text has no key.
struct Sample {
    bool useRandomSeed = true;
    int32_t fill = 45; // percent
    int64_t big = 7;
    float speed = 2.5f; // units per second
    double exact = 0.5;
    std::string seed = "cave";
    std::string mode = "Swipe";
    Color tint = Color::White();
    Vec2 spawnPos{0, -3};
    FloatRange safeZone{0.1f, 0.9f};
    IntRange spawnRange{2, 5};
    std::vector<float> weights{1, 2};
    std::vector<std::string> names{"a"};
    std::vector<StoreRow> rows{{"Cube", 0}};
    float volume = 1;
    Wave wave = Wave::Sine;
    int32_t even = 2;

    void Describe(Schema& s) {
        s.Field("useRandomSeed", useRandomSeed);
        s.Field("fill", fill).Between(0, 100);
        s.Field("big", big);
        s.Field("speed", speed).Positive();
        s.Field("exact", exact).Max(1);
        s.Field("seed", seed).NonEmpty();
        s.Field("mode", mode).OneOf({"Swipe", "Buttons"});
        s.Field("tint", tint);
        s.Field("spawnPos", spawnPos);
        s.Field("safeZone", safeZone).Within(0, 1);
        s.Field("spawnRange", spawnRange).Min(0);
        s.Field("weights", weights).Min(0);
        s.Field("names", names);
        s.Field("rows", rows).NonEmpty();
        // The nesting exists only in the file: the key is Sample.recipe.volume, but volume is a
        // direct member of Sample.
        s.Table("recipe", [&](Schema& r) {
            r.Field("volume", volume).Between(0, 1);
            r.Enum("wave", wave,
                   {{"Sine", Wave::Sine}, {"Square", Wave::Square}, {"Saw", Wave::Saw}});
        });
        s.Field("even", even).Check([](int32_t v) { return v % 2 == 0; }, "must be even");
    }
};

// Loads `text` as scene/game.toml into `out`; the first error, or "" when all is well.
inline std::string LoadSample(std::string_view text, Sample& out) {
    Result<SceneData> data = SceneData::LoadText(text, "scene/game.toml");
    if (!data) return data.error();
    if (Result<void> r = Apply(*data, "Sample", out); !r) return r.error();
    // This has to follow Apply, because a key counts as known once Describe has asked for it. Run
    // earlier, even a valid fill would be reported.
    if (Result<void> r = data->CheckAllUsed(); !r) return r.error();
    return "";
}
