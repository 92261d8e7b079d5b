// Every tunable of the shipped scene files acts: changed one at a time to a nearby value the
// scene check takes, each changes something the game produces from a fixed session (its trace,
// the synthesized clips it traces, or its pictures), unless it is listed with the reason its
// effect cannot be seen there (tunables-unseen.txt). The suite plays a few of them;
// BITCAVE_SWEEP=all plays every one (scripts/tunables.sh).

#include "ProgramRun.hpp"
#include "SceneTunables.hpp"
#include "TextFile.hpp"
#include "game/flow/SceneTables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {
const char* kSession = "tests/scenedata/sweep-session.txt";
const char* kUnseen = "tests/scenedata/tunables-unseen.txt";

struct Scenes {
    std::string game, ui;
};

// What a run produced, as text to compare: the trace without its log lines' paths, and the
// bytes of every picture.
struct Output {
    int code = 0;
    std::string out; // stdout and stderr
    std::string fingerprint;
};

Output Play(const Scenes& scenes, const fs::path& dir, int frames, int shotEvery,
            bool sheet = false) {
    fs::remove_all(dir);
    fs::create_directories(dir / "shots");
    std::ofstream(dir / "game.toml", std::ios::binary) << scenes.game;
    std::ofstream(dir / "ui.toml", std::ios::binary) << scenes.ui;
    std::string args = "--headless --frames " + std::to_string(frames) +
                       " --seed 5 --screen 540x960 --record-replays off --script " + kSession +
                       " --scene '" + (dir / "game.toml").string() + "' --trace '" +
                       (dir / "trace.jsonl").string() + "' --data-dir '" + (dir / "data").string() +
                       "'";
    if (shotEvery > 0)
        args += " --screenshot-every " + std::to_string(shotEvery) + " --screenshot-dir '" +
                (dir / "shots").string() + "'";
    ProgramRun run = Bitcave(args);
    Output o{run.code, run.out, {}};
    std::string trace = ReadFile(dir / "trace.jsonl");
    std::string kept;
    size_t at = 0;
    while (at < trace.size()) {
        size_t end = trace.find('\n', at);
        if (end == std::string::npos) end = trace.size();
        std::string_view line(trace.data() + at, end - at);
        if (line.find("\"log\":") == std::string_view::npos) kept.append(line).append("\n");
        at = end + 1;
    }
    o.fingerprint = kept;
    std::vector<fs::path> shots;
    for (auto& e : fs::directory_iterator(dir / "shots"))
        shots.push_back(e.path());
    std::sort(shots.begin(), shots.end());
    for (auto& p : shots)
        o.fingerprint += ReadFile(p);
    if (sheet) { // every character's looks, also those the session does not wear
        ProgramRun drawn = Bitcave("--looks-sheet '" + (dir / "sheet.png").string() +
                                   "' --scene '" + (dir / "game.toml").string() + "'");
        if (drawn.code != 0) o.code = drawn.code;
        o.fingerprint += ReadFile(dir / "sheet.png");
    }
    return o;
}

// "Kind  reason" lines (a kind may end in '*' for every kind it starts); # starts a comment.
std::map<std::string, std::string> ReadUnseen() {
    std::map<std::string, std::string> out;
    std::ifstream f(kUnseen);
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t space = line.find_first_of(" \t");
        std::string kind = line.substr(0, space);
        size_t reason = line.find_first_not_of(" \t", space);
        out[kind] = reason == std::string::npos ? "" : line.substr(reason);
    }
    return out;
}

// A value is listed by its path, its kind, or an entry ending in '*' that its kind starts with.
bool Listed(const std::map<std::string, std::string>& unseen, const std::string& kind,
            const std::string& path) {
    for (const auto& [entry, reason] : unseen) {
        if (entry == kind || entry == path) return true;
        if (!entry.empty() && entry.back() == '*' &&
            kind.compare(0, entry.size() - 1, entry, 0, entry.size() - 1) == 0)
            return true;
    }
    return false;
}

struct Verdict {
    std::string path, value;
    enum { Acts, Unseen, Refused } what;
};

struct Sweep {
    Scenes shipped;
    Output baseline;
    std::string baselineWithSheet;
    int frames, shotEvery;
    fs::path root;

    Sweep(int frames, int shotEvery) : frames(frames), shotEvery(shotEvery) {
        shipped.game = ReadFile(DefaultSceneFile());
        shipped.ui = ReadFile(fs::path(DefaultSceneFile()).parent_path() / "ui.toml");
        root = fs::path(testing::TempDir()) / "tunable-sweep";
        baseline = Play(shipped, root / "baseline", frames, shotEvery);
        baselineWithSheet = Play(shipped, root / "baseline", frames, shotEvery, true).fingerprint;
    }

    Verdict Try(const SceneTunable& t, bool inUi, const fs::path& dir) const {
        for (const std::string& value : NearbyValues(t)) {
            Scenes changed = shipped;
            std::string& text = inUi ? changed.ui : changed.game;
            text = WithValue(text, t, value);
            const bool looks = !inUi && t.path.rfind("Looks.", 0) == 0;
            Output o = Play(changed, dir, frames, shotEvery, looks);
            if (o.code == 2) continue; // refused by the scene check: try another value
            const std::string& base = looks ? baselineWithSheet : baseline.fingerprint;
            return {t.path, value, o.fingerprint != base ? Verdict::Acts : Verdict::Unseen};
        }
        return {t.path, "", Verdict::Refused};
    }

    // Plays each chosen tunable on a few threads.
    std::vector<Verdict> Run(const std::vector<std::pair<SceneTunable, bool>>& chosen) const {
        std::vector<Verdict> verdicts(chosen.size());
        std::atomic<size_t> next{0};
        unsigned jobs = std::max(1u, std::min(6u, std::thread::hardware_concurrency()));
        std::vector<std::thread> workers;
        for (unsigned j = 0; j < jobs; ++j)
            workers.emplace_back([&, j] {
                for (size_t i; (i = next++) < chosen.size();) {
                    verdicts[i] =
                        Try(chosen[i].first, chosen[i].second, root / ("job" + std::to_string(j)));
                    if (chosen.size() > 100 && i % 100 == 99)
                        std::fprintf(stderr, "  %zu of %zu values played\n", i + 1, chosen.size());
                }
            });
        for (auto& w : workers)
            w.join();
        return verdicts;
    }
};

void Judge(const std::vector<Verdict>& verdicts) {
    auto unseen = ReadUnseen();
    std::set<std::string> kindsActing;
    for (const Verdict& v : verdicts) {
        const std::string kind = KindOf(v.path);
        if (v.what == Verdict::Acts) kindsActing.insert(kind);
        if (v.what == Verdict::Refused)
            ADD_FAILURE() << v.path << ": no nearby value passes the scene check";
        if (v.what == Verdict::Unseen && !Listed(unseen, kind, v.path))
            ADD_FAILURE() << v.path << " = " << v.value
                          << " changes nothing the fixed session produces; make it act, or list "
                          << kind << " in " << kUnseen << " with the reason";
    }
    std::printf("  %zu values played, %zu kinds acting\n", verdicts.size(), kindsActing.size());
}

std::vector<std::pair<SceneTunable, bool>> AllTunables(const Sweep& sweep) {
    std::vector<std::pair<SceneTunable, bool>> all;
    for (auto& t : ReadTunables(sweep.shipped.game))
        all.push_back({t, false});
    for (auto& t : ReadTunables(sweep.shipped.ui))
        all.push_back({t, true});
    return all;
}
} // namespace

TEST(SceneTunables, PathsNameTablesEntriesAndInlineKeys) {
    const char* text = "[A]\n"
                       "x = 1.5 # a comment 7\n"
                       "pair = [0.5, 2]\n"
                       "[[A.list]]\n"
                       "on = true\n"
                       "[A.list.inner]\n"
                       "c = \"#a0b1c2\"\n"
                       "name = \"word 3\"\n"
                       "[[A.list]]\n"
                       "steps = [\n"
                       "  { t = 0, v = -1e-2 },\n"
                       "]\n";
    std::vector<std::string> paths, values;
    for (auto& t : ReadTunables(text)) {
        paths.push_back(t.path);
        values.push_back(t.text);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"A.x", "A.pair", "A.pair#1", "A.list[0].on",
                                               "A.list[0].inner.c", "A.list[1].steps[0].t",
                                               "A.list[1].steps[0].v#1"}));
    EXPECT_EQ(values,
              (std::vector<std::string>{"1.5", "0.5", "2", "true", "#a0b1c2", "0", "-1e-2"}));
    EXPECT_EQ(KindOf("A.list[1].steps[0].v#1"), "A.list.steps.v");
}

// The recipe volumes did nothing once: the mastering set every clip's level after them.
TEST(TunableSweep, EveryRecipeVolumeReachesItsClip) {
    Sweep sweep(90, 0); // the clips are traced as the game scene is built, after the splash
    ASSERT_EQ(sweep.baseline.code, 0) << sweep.baseline.out;
    std::vector<std::pair<SceneTunable, bool>> chosen;
    for (auto& [t, inUi] : AllTunables(sweep)) {
        const std::string kind = KindOf(t.path);
        if (kind == "AudioMaster.sounds.recipe.volume" || kind == "AudioMaster.music.volume")
            chosen.push_back({t, inUi});
    }
    ASSERT_GE(chosen.size(), 13u);
    for (const Verdict& v : sweep.Run(chosen))
        EXPECT_EQ(v.what, Verdict::Acts) << v.path << " = " << v.value;
}

// A sample of every table in the suite; every value with BITCAVE_SWEEP=all. It checks the scene
// data, not memory: the sanitizer build leaves it to the plain one.
TEST(TunableSweep, EachValueChangesWhatTheSessionProduces) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "played by the build without sanitizers";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "played by the build without sanitizers";
#endif
#endif
    // "all": every value of both files; "game" or "ui": every value of one of them.
    const char* mode = std::getenv("BITCAVE_SWEEP");
    const std::string which = mode ? mode : "";
    const bool all = which == "all" || which == "game" || which == "ui";
    Sweep sweep(6000, 60);
    ASSERT_EQ(sweep.baseline.code, 0) << sweep.baseline.out;
    std::vector<std::pair<SceneTunable, bool>> chosen;
    std::set<std::string> tables;
    for (auto& [t, inUi] : AllTunables(sweep)) {
        std::string table = t.path.substr(0, t.path.find_first_of(".["));
        // The suite takes the first value of each top-level table.
        if ((which == "game" && inUi) || (which == "ui" && !inUi)) continue;
        if (all || tables.insert(std::string(inUi ? "ui:" : "") + table).second)
            chosen.push_back({t, inUi});
    }
    Judge(sweep.Run(chosen));
}
