// Every tunable of the shipped scene files acts: changed one at a time to a nearby value the
// scene check takes, each changes something the game makes (the cave it builds, the looks sheet,
// the screen pictures, or a fixed session's trace, the synthesized clips it traces and its
// pictures), unless it is listed with the reason its effect cannot be seen there
// (tunables-unseen.txt). The suite plays a few of them; BITCAVE_SWEEP=all plays every one
// (scripts/tunables.sh).

#include "ProgramRun.hpp"
#include "SceneTunables.hpp"
#include "TextFile.hpp"
#include "TunableSweepChoice.hpp"
#include "game/flow/SceneTables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {
const char* kSession = "tests/scenedata/sweep-session.txt";
const char* kUnseen = "tests/scenedata/tunables-unseen.txt";

struct Scenes {
    std::string game, ui;
};

// What the game makes from its scene files, cheapest first: the cave it builds, the clips it
// synthesizes as it starts (traced), the sheet of every look, a picture of every screen, rounds
// the steering bot and the idle players play (each round's length, score, Bits and death), and
// a fixed session's trace and pictures. A value acts when any of them changes.
enum class Made { Cave, Clips, Sheet, Screens, Rounds, Session };
constexpr Made kMade[] = {Made::Cave,    Made::Clips,  Made::Sheet,
                          Made::Screens, Made::Rounds, Made::Session};
const char* Name(Made m) {
    switch (m) {
    case Made::Cave:
        return "cave";
    case Made::Clips:
        return "clips";
    case Made::Sheet:
        return "looks sheet";
    case Made::Screens:
        return "screen pictures";
    case Made::Rounds:
        return "bot rounds";
    case Made::Session:
        return "session";
    }
    return "other";
}

// What a run produced, as text to compare: the trace without its log lines, the printed cave
// and the bytes of every picture.
struct Output {
    int code = 0;
    std::string out; // stdout and stderr
    std::string fingerprint;
};

std::string Pictures(const fs::path& dir) {
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir))
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::string all;
    for (auto& p : files)
        all += p.filename().string() + ReadFile(p);
    return all;
}

std::string WithoutLogLines(const std::string& trace) {
    std::string kept;
    size_t at = 0;
    while (at < trace.size()) {
        size_t end = trace.find('\n', at);
        if (end == std::string::npos) end = trace.size();
        std::string_view line(trace.data() + at, end - at);
        if (line.find("\"log\":") == std::string_view::npos) kept.append(line).append("\n");
        at = end + 1;
    }
    return kept;
}

void WriteScenes(const Scenes& scenes, const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteFile(dir / "game.toml", scenes.game);
    WriteFile(dir / "ui.toml", scenes.ui);
}

// Makes one thing from the scene files written in dir.
Output Make(Made made, const fs::path& dir, int frames, int shotEvery) {
    const std::string scene = " --scene '" + (dir / "game.toml").string() + "'";
    const fs::path shots = dir / Name(made);
    fs::remove_all(shots);
    fs::create_directories(shots);
    switch (made) {
    case Made::Cave: {
        ProgramRun run = Bitcave("--cave-dump --seed 5 --screen 540x960" + scene);
        return {run.code, run.out, run.out};
    }
    case Made::Sheet: {
        ProgramRun run = Bitcave("--looks-sheet '" + (shots / "sheet.png").string() + "'" + scene);
        return {run.code, run.out, Pictures(shots)};
    }
    case Made::Screens: {
        ProgramRun run =
            Bitcave("--screen-pictures '" + shots.string() + "' --seed 5 --screen 540x960" + scene);
        return {run.code, run.out, Pictures(shots)};
    }
    case Made::Rounds: {
        ProgramRun run = Bitcave("--balance --rounds 3 --screens 540x960 --jobs 1 --out '" +
                                 shots.string() + "'" + scene);
        // Each row without the scene file's name, which differs from folder to folder.
        std::string rows, csv = ReadFile(shots / "balance.csv");
        for (size_t at = 0; at < csv.size();) {
            size_t end = csv.find('\n', at);
            if (end == std::string::npos) end = csv.size();
            const std::string line = csv.substr(at, end - at);
            const size_t quoted = line.empty() || line[0] != '"' ? 0 : line.find('"', 1) + 1;
            rows += line.substr(quoted) + "\n";
            at = end + 1;
        }
        return {run.code, run.out, rows};
    }
    case Made::Clips:
    case Made::Session: {
        if (made == Made::Clips) { // traced just after the splash
            frames = 90;
            shotEvery = 0;
        }
        const fs::path trace = dir / "trace.jsonl";
        fs::remove(trace);
        fs::remove_all(dir / "data"); // each session starts from a new player
        std::string args = "--headless --frames " + std::to_string(frames) +
                           " --seed 5 --screen 540x960 --record-replays off --script " + kSession +
                           scene + " --trace '" + trace.string() + "' --data-dir '" +
                           (dir / "data").string() + "'";
        // The script's own shots go there too, also in the short run.
        args += " --screenshot-dir '" + shots.string() + "'";
        if (shotEvery > 0) args += " --screenshot-every " + std::to_string(shotEvery);
        ProgramRun run = Bitcave(args);
        return {run.code, run.out, WithoutLogLines(ReadFile(trace)) + Pictures(shots)};
    }
    }
    return {};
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

// A value is listed by its path, its kind, or an entry ending in '*' that its path or its kind
// starts with.
bool Listed(const std::map<std::string, std::string>& unseen, const std::string& kind,
            const std::string& path) {
    for (const auto& [entry, reason] : unseen) {
        if (entry == kind || entry == path) return true;
        if (entry.empty() || entry.back() != '*') continue;
        const std::string_view start(entry.data(), entry.size() - 1);
        if (kind.starts_with(start) || path.starts_with(start)) return true;
    }
    return false;
}

struct Verdict {
    std::string path, value;
    enum { Acts, Unseen, Refused } what;
    Made by = Made::Session; // for Acts: the first thing made that changed
};

struct Sweep {
    Scenes shipped;
    std::vector<Made> made;
    std::map<Made, std::string> baseline;
    std::string unsteady; // what came out different from the same files twice
    int frames, shotEvery;
    fs::path root;

    Sweep(int frames, int shotEvery, std::vector<Made> made = {std::begin(kMade), std::end(kMade)})
        : made(std::move(made)), frames(frames), shotEvery(shotEvery) {
        shipped.game = ReadFile(DefaultSceneFile());
        shipped.ui = ReadFile(fs::path(DefaultSceneFile()).parent_path() / "ui.toml");
        root = fs::path(testing::TempDir()) / "tunable-sweep";
        const fs::path dir = root / "baseline";
        WriteScenes(shipped, dir);
        for (Made m : this->made) {
            Output first = Make(m, dir, frames, shotEvery);
            if (first.code != 0) unsteady += std::string(Name(m)) + " failed: " + first.out + "\n";
            // A comparison means something only if the same files make the same thing.
            if (Make(m, dir, frames, shotEvery).fingerprint != first.fingerprint)
                unsteady += std::string(Name(m)) + " differs between two runs of the same files\n";
            baseline[m] = first.fingerprint;
        }
    }

    // What is worth making for a value: what comes from game.toml alone, what its table can
    // reach (sounds and music are heard, not seen; looks are drawn, not played).
    bool Shows(Made m, const SceneTunable& t, bool inUi) const {
        const bool audio = !inUi && t.path.rfind("AudioMaster.", 0) == 0;
        const bool looks = !inUi && t.path.rfind("Looks.", 0) == 0;
        switch (m) {
        case Made::Cave:
        case Made::Rounds:
            return !inUi && !audio && !looks;
        case Made::Clips:
            return audio;
        case Made::Sheet:
            return looks;
        case Made::Screens:
            return !audio;
        case Made::Session:
            return true;
        }
        return true;
    }

    // The first nearby value the scene check takes; if it changes nothing, the first on the
    // other side of the value as well (a size the layout clamps on one side, a picture that
    // keeps its aspect).
    Verdict Try(const SceneTunable& t, bool inUi, const fs::path& dir) const {
        std::optional<Verdict> unseen;
        int side = 0; // of the value played: -1 below the shipped one, 1 above
        for (const std::string& value : NearbyValues(t)) {
            const int at = SideOf(t, value);
            if (unseen && (at == 0 || at == side)) continue;
            Scenes changed = shipped;
            std::string& text = inUi ? changed.ui : changed.game;
            text = WithValue(text, t, value);
            WriteScenes(changed, dir);
            bool refused = false;
            for (Made m : made) {
                if (!Shows(m, t, inUi)) continue;
                Output o = Make(m, dir, frames, shotEvery);
                if (o.code == 2) { // refused by the scene check: try another value
                    refused = true;
                    break;
                }
                if (o.fingerprint != baseline.at(m)) return {t.path, value, Verdict::Acts, m};
            }
            if (refused) continue;
            if (unseen) return *unseen;
            unseen = Verdict{t.path, value, Verdict::Unseen};
            side = at;
            if (side == 0) break;
        }
        return unseen ? *unseen : Verdict{t.path, "", Verdict::Refused};
    }

    // Plays each chosen tunable on a few threads.
    std::vector<Verdict> Run(const std::vector<std::pair<SceneTunable, bool>>& chosen) const {
        std::vector<Verdict> verdicts(chosen.size());
        std::atomic<size_t> next{0};
        unsigned jobs = std::max(1u, std::min(6u, std::thread::hardware_concurrency()));
        if (const char* j = std::getenv("BITCAVE_SWEEP_JOBS")) jobs = std::max(1, std::atoi(j));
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

// Fails each unlisted value that changes nothing; prints the counts and writes the unlisted
// ones to a file, one "path = value" a line, for working through them.
void Judge(const Sweep& sweep, const std::vector<Verdict>& verdicts) {
    auto unseen = ReadUnseen();
    std::set<std::string> kindsActing, kindsUnlisted;
    std::map<Made, size_t> actingBy;
    size_t listed = 0, unlisted = 0;
    const char* listAt = std::getenv("BITCAVE_SWEEP_LIST"); // else beside the runs
    const fs::path listPath = listAt ? fs::path(listAt) : sweep.root / "unlisted.txt";
    std::ofstream list(listPath);
    for (const Verdict& v : verdicts) {
        const std::string kind = KindOf(v.path);
        if (v.what == Verdict::Acts) {
            kindsActing.insert(kind);
            ++actingBy[v.by];
        }
        if (v.what == Verdict::Refused)
            ADD_FAILURE() << v.path << ": no nearby value passes the scene check";
        if (v.what != Verdict::Unseen) continue;
        if (Listed(unseen, kind, v.path)) {
            ++listed;
            continue;
        }
        ++unlisted;
        kindsUnlisted.insert(kind);
        list << v.path << " = " << v.value << "\n";
        ADD_FAILURE() << v.path << " = " << v.value
                      << " changes nothing the game makes; make it act, or list " << kind << " in "
                      << kUnseen << " with the reason";
    }
    std::printf("  %zu values played, %zu kinds acting; shown by", verdicts.size(),
                kindsActing.size());
    for (Made m : kMade)
        std::printf(" %s %zu,", Name(m), actingBy[m]);
    std::printf(" listed unseen %zu, unlisted %zu (%zu kinds, in %s)\n", listed, unlisted,
                kindsUnlisted.size(), listPath.c_str());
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
    Sweep sweep(90, 0, {Made::Clips});
    ASSERT_EQ(sweep.unsteady, "");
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

// A sample of every table in the suite; more with BITCAVE_SWEEP (TunableSweepChoice.hpp). It
// checks the scene data, not memory: the sanitizer stage's test filter leaves it to the plain one.
TEST(TunableSweep, EachValueChangesWhatTheGameMakes) {
    const SweepChoice choice;
    Sweep sweep(6800, 90);
    ASSERT_EQ(sweep.unsteady, "");
    std::vector<std::pair<SceneTunable, bool>> chosen;
    std::set<std::string> firsts;
    for (auto& [t, inUi] : AllTunables(sweep)) {
        if (choice.Skips(inUi) || !SweepChoice::Wanted(t.path)) continue;
        // The suite takes the first value of each top-level table.
        const std::string first =
            choice.EveryKind() ? KindOf(t.path) : t.path.substr(0, t.path.find_first_of(".["));
        if (choice.EveryValue() || firsts.insert(std::string(inUi ? "ui:" : "") + first).second)
            chosen.push_back({t, inUi});
    }
    Judge(sweep, sweep.Run(chosen));
}
