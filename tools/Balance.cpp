/*
 * Plays the same numbered caves with a steering bot and with idle inputs, on each scene and screen
 * asked for, and reports how they compare. RunBalance loads and checks its input first, then lays
 * out one group for each scene, screen and player, and hands numbered jobs to a pool of worker
 * processes. A job's number alone decides its group and its seed, so results can be sorted back
 * into their groups afterwards. Rounds travel back from the workers as text and end up in the
 * printed tables and, if an output folder is given, in a CSV file and a chart.
 */
#include "tools/Balance.hpp"

#include "engine/FileWrite.hpp"
#include "engine/Log.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/SceneTables.hpp"
#include "platform/CommandLine.hpp"
#include "platform/UsableCores.hpp"
#include "tools/BalanceChart.hpp"
#include "tools/BalanceReport.hpp"
#include "tools/BotRounds.hpp"
#include "tools/BotRoundsIdle.hpp"
#include "tools/SteeringBot.hpp"
#include "tools/WorkerPool.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {
bool StderrIsTerminal() {
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
    return false;
#else
    // Descriptor 2 is standard error.
    return isatty(2) == 1;
#endif
}

// "[#########-----------]  182/400 rounds  4.1 s" over the same line.
void DrawProgress(int done, int count, double seconds) {
    constexpr int kWidth = 30;
    // Integer division rounds down: 182 of 400 fills 182 * 30 / 400 = 13 cells. A count of zero
    // shows a full bar instead of dividing by zero.
    int filled = count ? done * kWidth / count : kWidth;
    std::string bar(size_t(filled), '#');
    bar.append(size_t(kWidth - filled), '-');
    std::fprintf(stderr, "\r[%s] %4d/%d rounds  %.1f s", bar.c_str(), done, count, seconds);
    // The finished bar is erased, so the report starts on a clean line.
    if (done == count) std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

// The data sits behind a pointer so that its address stays the same when the vector of scenes
// grows; the jobs hand that address to each round.
struct SceneFile {
    std::string path;
    std::unique_ptr<SceneData> data;
};

std::string ShortName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::string ScreenName(const std::array<int, 2>& screen) {
    return std::to_string(screen[0]) + "x" + std::to_string(screen[1]);
}
} // namespace

// Turns the parsed flags into report options. The scene given to --balance wins over the general
// one, and a flag that was not set leaves the default of BalanceOptions in place.
BalanceOptions BalanceOptionsFrom(const Options& o) {
    BalanceOptions b;
    b.sceneFile = o.tools.balanceScene.empty() ? o.sceneFile : o.tools.balanceScene;
    b.vsFile = o.tools.vsScene;
    b.rounds = o.tools.rounds;
    // Negative means unset; 0 is a real value, a bot without delay.
    if (o.tools.reactionMs >= 0) b.reactionMs = o.tools.reactionMs;
    if (!o.tools.screens.empty()) b.screens = o.tools.screens;
    b.outDir = o.tools.outDir;
    b.workers = o.tools.jobs;
    return b;
}

// Returns 2 for input refused before a round is played, 1 if a file could not be written or rounds
// were lost, and 0 otherwise.
int RunBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err) {
    if (options.rounds <= 0) {
        err << "bitcave: --rounds needs a positive number\n";
        return 2;
    }
    std::vector<SceneFile> scenes;
    for (const std::string& file : {options.sceneFile.empty() ? DefaultSceneFile() : options.sceneFile,
                                    options.vsFile}) {
        // Without a second scene vsFile is empty and skipped, which leaves one scene and vs false.
        if (file.empty()) continue;
        auto data = SceneData::LoadFile(file);
        if (!data) {
            err << "bitcave: " << data.error() << "\n";
            return 2;
        }
        if (auto r = ValidateSceneFile(*data); !r) {
            err << "bitcave: " << r.error() << "\n";
            return 2;
        }
        scenes.push_back({file, std::make_unique<SceneData>(std::move(*data))});
    }
    const bool vs = scenes.size() > 1;
    if (options.screens.empty()) {
        err << "bitcave: the balance report needs a screen size\n";
        return 2;
    }
    // The output folder is tried before the rounds are played, not after.
    namespace fs = std::filesystem;
    const fs::path csv = fs::path(options.outDir) / "balance.csv";
    const fs::path png = fs::path(options.outDir) / "balance.png";
    if (!options.outDir.empty()) {
        // The error code is not read: the check on both files below decides whether the folder can
        // be used.
        std::error_code ec;
        fs::create_directories(options.outDir, ec);
        for (const fs::path& file : {csv, png})
            if (auto r = CheckWritable(file.string()); !r) {
                err << "bitcave: --out: " << r.error() << "\n";
                return 2;
            }
    }

    // Every scene on every screen with every player; the groups take turns so a stopped run
    // is still fair. Player 0 steers, the others are the idle inputs.
    const auto& idle = IdleInputs();
    const int players = 1 + int(idle.size());
    // Entry i says what groups[i] plays, as indexes into scenes and screens; the two vectors are
    // filled together and must stay in step.
    struct Where {
        size_t scene, screen;
        int player;
    };
    std::vector<BalanceGroup> groups;
    std::vector<Where> where;
    std::vector<std::string> labels; // one a scene and screen: "540x960", "A a.toml 540x960"
    for (size_t i = 0; i < scenes.size(); ++i)
        for (size_t k = 0; k < options.screens.size(); ++k) {
            std::string screen = ScreenName(options.screens[k]);
            labels.push_back(
                (vs ? std::string(i ? "B " : "A ") + ShortName(scenes[i].path) + " " : "") +
                screen);
            // The players of one label lie side by side, so a group's index is label * players +
            // player. The tables below rely on this.
            for (int p = 0; p < players; ++p) {
                BalanceGroup g;
                g.scene = scenes[i].path;
                g.screen = screen;
                g.player = p == 0 ? "steering" : idle[size_t(p - 1)].name;
                g.name = labels.back() + " " + g.player;
                groups.push_back(std::move(g));
                where.push_back({i, k, p});
            }
        }
    const int perRound = int(groups.size());
    const int count = options.rounds * perRound;
    const float reaction = float(options.reactionMs) / 1000.0f;
    // The remainder picks the group and the quotient the seed, so every group plays the same
    // caves. With 8 groups, job 13 is group 5 with seed 13 / 8 + 1 = 2.
    auto job = [&](int index) {
        Log::SetEnabled(false);
        const Where& w = where[size_t(index % perRound)];
        uint64_t seed = uint64_t(index / perRound) + 1;
        BotRoundOptions round;
        round.sceneData = scenes[w.scene].data.get();
        const auto& screen = options.screens[w.screen];
        round.screenWidth = screen[0];
        round.screenHeight = screen[1];
        if (w.player > 0)
            return RoundText(PlayBotRound(seed, IdlePilot(idle[size_t(w.player - 1)]), round));
        // A new bot for each round, so no held choices carry over from the last cave.
        SteeringBot bot;
        bot.reaction = reaction;
        return RoundText(PlayBotRound(seed, bot, round));
    };

    WorkerPoolOptions pool;
    // Zero or less means one worker for each usable core.
    pool.workers = options.workers > 0 ? options.workers : UsableCores();
    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The bar redraws itself with carriage returns, which would only clutter a log file, so it is
    // shown on a terminal alone.
    if (StderrIsTerminal()) pool.progress = [&](int done, int n) { DrawProgress(done, n, elapsed()); };
    auto results = RunJobs(count, job, pool);
    double seconds = elapsed();

    // Uses the same remainder as the job to find the group. A missing result and one that cannot
    // be parsed both count as lost.
    for (int i = 0; i < count; ++i) {
        BalanceGroup& g = groups[size_t(i % perRound)];
        auto round = results[size_t(i)] ? ParseRoundText(*results[size_t(i)]) : std::nullopt;
        if (round) g.rounds.push_back(*round);
        else ++g.lost;
    }

    std::string screens;
    // Joins the names as in a sentence: "a", "a and b", "a, b and c".
    for (size_t k = 0; k < options.screens.size(); ++k)
        screens += (k == 0                            ? ""
                    : k + 1 == options.screens.size() ? " and "
                                                      : ", ") +
                   ScreenName(options.screens[k]);
    char head[768];
    std::snprintf(head, sizeof head,
                  "Balance: %s%s%s, %d caves (seeds 1-%d) on %s, steering bot reaction %d ms\n",
                  scenes[0].path.c_str(), vs ? " vs " : "", vs ? scenes[1].path.c_str() : "",
                  options.rounds, options.rounds, screens.c_str(), options.reactionMs);
    out << head << "\nThe steering bot\n";
    // The groups of one scene and screen lie together, the steering bot first.
    std::vector<BalanceGroup> steering;
    for (size_t l = 0; l < labels.size(); ++l) {
        // A copy, because it is renamed for its column while the CSV and the chart still get the
        // full group names.
        steering.push_back(groups[l * size_t(players)]);
        steering.back().name = labels[l]; // one column a screen (and scene)
    }
    out << BalanceTable(steering);
    out << "\nIdle players against the steering bot, cave by cave\n";
    for (size_t l = 0; l < labels.size(); ++l) {
        auto first = groups.begin() + std::ptrdiff_t(l * size_t(players));
        // Skips the steering bot at first and takes the idle players after it, up to the next
        // label's groups.
        std::vector<BalanceGroup> idlers(first + 1, first + players);
        out << "\n" << IdleTable(labels[l], *first, idlers);
    }
    char tail[160];
    std::snprintf(tail, sizeof tail, "\n%d rounds in %.1f s on %d worker processes\n", count, seconds,
                  pool.workers);
    out << tail;

    int lost = 0;
    for (const BalanceGroup& g : groups) lost += g.lost;
    if (!options.outDir.empty()) {
        if (auto r = ReplaceFile(csv.string(), BalanceCsv(groups)); !r) {
            err << "bitcave: " << r.error() << "\n";
            return 1;
        }
        if (auto r = WriteBalanceChart(groups, png.string()); !r) {
            err << "bitcave: " << r.error() << "\n";
            return 1;
        }
        out << "wrote " << csv.string() << " and " << png.string() << "\n";
    }
    // Checked last, so the tables and files made from the remaining rounds are still there when
    // the run reports failure.
    if (lost) {
        err << "bitcave: " << lost << " rounds were lost to a failing worker\n";
        return 1;
    }
    return 0;
}
